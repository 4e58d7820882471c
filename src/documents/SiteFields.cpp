#include "documents/SiteFields.h"

#include "common/Prompt.h"
#include "dialogs/CallerControls.h"
#include "documents/SiteLists.h"

#include <QComboBox>
#include <QFocusEvent>

SiteFields::SiteFields(const Boxes& boxes, const Options& options, QObject* parent)
    : QObject(parent), m_boxes(boxes), m_options(options) {
    for (QComboBox* b : {boxes.site, boxes.department, boxes.person, boxes.stage})
        if (b) b->installEventFilter(this);
}

bool SiteFields::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::FocusIn) return QObject::eventFilter(watched, e);
    // The focus coming back from a message box or a list is no entering of the box.
    const auto reason = static_cast<QFocusEvent*>(e)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return QObject::eventFilter(watched, e);
    if (entering) entering();
    const QString site = m_boxes.site->currentText();
    const QString department = m_boxes.department->currentText();
    if (watched == m_boxes.site) {
        if (m_options.listSites) CallerControls::refill(m_boxes.site, SiteLists::sites());
    } else if (watched == m_boxes.department) {
        if (site.trimmed().isEmpty()) {
            Prompt::message(m_options.noSite);
            if (m_options.siteGetsFocus) m_boxes.site->setFocus(Qt::OtherFocusReason);
        } else {
            m_siteNo = SiteLists::siteNo(site);
            CallerControls::refill(m_boxes.department, SiteLists::departments(m_siteNo));
        }
    } else if (watched == m_boxes.person) {
        if (site.isEmpty() || department.isEmpty())
            Prompt::message(m_options.noDepartment);
        else
            CallerControls::refill(
                m_boxes.person,
                SiteLists::persons(m_siteNo, SiteLists::contractorNo(m_siteNo, department), department));
    } else if (watched == m_boxes.stage) {
        CallerControls::refill(m_boxes.stage, SiteLists::progressStages(site));
    }
    return QObject::eventFilter(watched, e);
}
