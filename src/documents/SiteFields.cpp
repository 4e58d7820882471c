/*
 * Keeps the department, person and stage lists in line with the site. Two routes lead to the
 * refills: a change of the site or department text, and the user entering a box, which the event
 * filter catches. followSite looks up the site number first and ends in followDepartment, so a new
 * site refreshes the lists that depend on it.
 */
#include "documents/SiteFields.h"

#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/documents/SiteLists.h"
#include "dialogs/FieldAccess.h"

#include <QComboBox>

// The site box must exist, as it is connected and read without a check; the other three may be
// null.
SiteFields::SiteFields(const Boxes& boxes, const Options& options, QObject* parent)
    : QObject(parent), m_boxes(boxes), m_options(options) {
    for (QComboBox* b : {boxes.site, boxes.department, boxes.person, boxes.stage})
        if (b) b->installEventFilter(this);
    // The lists of a site follow it as soon as it changes, however it was given (typed, chosen,
    // written by the site chooser or a load).
    connect(boxes.site, &QComboBox::currentTextChanged, this, &SiteFields::followSite);
    if (boxes.department && boxes.person)
        connect(boxes.department, &QComboBox::currentTextChanged, this, &SiteFields::followDepartment);
}

void SiteFields::followSite() {
    const QString site = m_boxes.site->currentText();
    const bool none = site.trimmed().isEmpty();
    m_siteNo = none ? 0 : SiteLists::siteNo(site);
    if (m_boxes.department)
        FieldAccess::refill(m_boxes.department,
                            none ? QStringList() : SiteLists::departments(m_siteNo, m_options.trades));
    if (m_boxes.stage)
        FieldAccess::refill(m_boxes.stage, none ? QStringList() : SiteLists::progressStages(site));
    // Called outright because a department whose text stays the same sends no change signal, yet
    // its persons also depend on the site.
    followDepartment();
}

void SiteFields::followDepartment() {
    if (!m_boxes.person) return;
    const QString site = m_boxes.site->currentText();
    // Without a department box the department counts as empty, so the person list stays empty too.
    const QString department = m_boxes.department ? m_boxes.department->currentText() : QString();
    FieldAccess::refill(m_boxes.person,
                        site.isEmpty() || department.isEmpty()
                            ? QStringList()
                            : SiteLists::persons(m_siteNo, SiteLists::contractorNo(m_siteNo, department),
                                                 department, m_options.trades));
}

bool SiteFields::eventFilter(QObject* watched, QEvent* e) {
    // The focus coming back from a message box or a list is no entering of the box.
    if (!InputFilters::enteredByUser(e)) return QObject::eventFilter(watched, e);
    if (entering) entering();
    const QString site = m_boxes.site->currentText();
    const QString department = m_boxes.department ? m_boxes.department->currentText() : QString();
    if (watched == m_boxes.site) {
        if (m_options.listSites) FieldAccess::refill(m_boxes.site, SiteLists::sites());
    } else if (watched == m_boxes.department) {
        if (site.trimmed().isEmpty()) {
            Prompt::message(m_options.noSite);
            if (m_options.siteGetsFocus) m_boxes.site->setFocus(Qt::OtherFocusReason);
        } else {
            // Goes through followSite, so the site number is read afresh and the stages and
            // persons are refilled along with the departments.
            followSite();
        }
    } else if (watched == m_boxes.person) {
        if (site.isEmpty() || department.isEmpty())
            Prompt::message(m_options.noDepartment);
        else
            followDepartment();
    } else if (watched == m_boxes.stage) {
        FieldAccess::refill(m_boxes.stage, SiteLists::progressStages(site));
    }
    // Every branch ends here, prompts included, so the box still receives its event.
    return QObject::eventFilter(watched, e);
}
