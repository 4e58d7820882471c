#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QComboBox;

// The header boxes that name where a document's material goes: the site, the department that
// takes it (the site's contractors, then the trades), the person who collects it (the
// contractor's pick-up persons at the site, then the staff of that trade) and the site's
// progress stage. The lists follow the site (and the persons the department) as soon as it
// changes; each box also refills its list as the user enters it, and keeps its text.
//
//   m_site = new SiteFields({ui.Cmb0, ui.Cmb1, ui.Cmb3, ui.Cmb2},
//                           {.noSite = QStringLiteral("请选择工地名称！")}, this);
//   m_site->entering = [this] { editors()->hideAll(); };
class SiteFields : public QObject {
    Q_OBJECT
public:
    struct Boxes {
        QComboBox* site = nullptr;
        QComboBox* department = nullptr;
        QComboBox* person = nullptr;
        QComboBox* stage = nullptr;
    };
    struct Options {
        QString noSite;             // entering the department without a site
        bool siteGetsFocus = false; // ... then the focus goes to the site
        bool listSites = false;     // the site box lists every site (else it is typed or chosen)
        QString noDepartment = QStringLiteral("请选择工地名称和领料部门");
        bool trades = true; // departments include the trades, persons the staff of a trade
    };

    SiteFields(const Boxes& boxes, const Options& options, QObject* parent);

    // The 工地编号 of the site named (0 for none or an unknown one): the person list is read for it.
    int siteNo() const { return m_siteNo; }

    // Runs first whenever one of the boxes is entered.
    std::function<void()> entering;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void followSite();
    void followDepartment();

    Boxes m_boxes;
    Options m_options;
    int m_siteNo = 0;
};
