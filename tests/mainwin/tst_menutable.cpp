/*
 * Checks the main window's menu bar, drop-down menus and toolbar against expected values written
 * out by hand. The item list feeds the test in both directions: its rows are looked up in the menu
 * table and in a built window, and the table is then walked to find items the list lacks. Other
 * tests pin the order of the bar and the toolbar, and check that forms named in the tables are
 * registered and that tab rights agree with menu items. Tests that build a window create a TestEnv
 * first and share no window with each other.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "core/app/InstallSettings.h"
#include "documents/FormRegistry.h"
#include "mainwin/MainWindow.h"
#include "mainwin/MenuTable.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

using namespace MenuTable;

// The menu as the users know it: every item's control name, caption, FunctionID (0: none,
// -1: administrator only) and the menu holding it.
static const char* const kMenuItems[] = {
    "file|mnuGdCsh|工地参数设置|1",
    "file|fileSZ|用户设置|2",
    "file|clsz|原材料参数设置|26",
    "file|mnu_czmm|重要功能操作密码设置|-1",
    "file|mnu_cllc|材料入库流程设置|3",
    "file|mnuinit|数据库初始化|4",
    "file|mnuys|数据库压缩与修复|5",
    "file|fileCopy|数据库备份|6",
    "file|fileReCopy|数据库恢复|7",
    "file|fileDataSouce|报表数据源配置|8",
    "file|tuichu|退出|10",
    "file|mnuExit|关机|11",
    "yugong|GZSHZH|部门设置|12",
    "yugong|ygxx|员工信息登记修改删除|13",
    "yugong|mnu_YGKqDj|员工考勤登记修改删除|95",
    "yugong|mnu_YGKqYHz|员工月考勤汇总|96",
    "yugong|mnu_YgkqDel|员工考勤删除|97",
    "yugong|ygkh|班组考核登记修改删除|14",
    "mnu_HTmanage|HtZt|合同主体登记修改删除|15",
    "mnu_HTmanage|HtXm|索赔项目登记修改删除|16",
    "mnu_HTmanage|HtDj|合同登记修改删除|17",
    "mnu_HTmanage|HTBG|合同变更登记修改删除|18",
    "mnu_HTmanage|HTSP|合同索赔登记修改删除|19",
    "mnu_HTmanage|HTJY|合同奖励登记修改删除|20",
    "mnu_HTmanage|HTFK|合同付款登记修改删除|0",
    "gysh|GYSDJ|供应商信息登记修改删除|27",
    "gysh|GYSGJ|供应商运输工具登记修改删除|28",
    "gysh|GYSJG|供应商原材料价格登记修改删除|29",
    "gysh|GYSFK|供应商付款登记修改删除|0",
    "gysh|fileCarSz|运力运输工具登记修改删除|0",
    "mnu_JH|mnu_JHdj|计划登记修改删除|23",
    "mnu_JH|mnu_JhZx|计划执行情况查询|24",
    "mnu_JH|mnu_JHHb|计划综合查询|25",
    "ycl|munfileJCnew|大材入库单登记修改删除|32",
    "ycl|mnuDcOut|大材出库单登记修改删除|33",
    "ycl|mnuDcBack|大材退库单登记修改删除|34",
    "ycl|lxDj|零星材料入库单登记修改删除|35",
    "ycl|lxOut|零星材料出库单登记修改删除|36",
    "ycl|mnuLxclTk|零星材料退库单登记修改删除|37",
    "ycl|mnu_Dczjzc|大材直进直出单登记修改删除|38",
    "ycl|mnu_Lxzjzc|零星材料直进直出单登记修改删除|39",
    "ycl|munfileZLnew|租赁材料出入库登记修改删除|40",
    "ycl|mnu_zlsbGl|租赁机械设备登记修改删除|102",
    "mnu_jjgl|mnu_jydj|借(领)用登记|41",
    "mnu_jjgl|mnu_ghdj|归还登记|42",
    "mnu_jjgl|mnu_jyfind|借用查询|43",
    "mnu_YclBs|mnu_clbs|原材料报损登记修改删除|44",
    "mnu_YclBs|mnu_clbsFind|原材料报损查询|45",
    "ycl|mnu_Pd|原材料库存盘点管理|46",
    "ycl|mnuDc|原材料库存查询|47",
    "ycl|mnu_zhcx|工地原材料综合查询|100",
    "mnu_gdzc|mnu_gdzcGz|固定资产购置登记|48",
    "mnu_gdzc|mnu_gdzcZj|固定资产折旧管理|49",
    "mnu_gdzc|mnu_gdzctj|固定资产使用统计|50",
    "fileYL1|fileYL|运输登记修改删除|52",
    "fileru|mnu_RzXm|收款类别设置|53",
    "fileru|fileru_cz|收款登记修改删除|54",
    "fileru|mnu_Gz|员工工资管理|55",
    "fileru|mnu_Gzjs|员工工资结算管理|99",
    "fileru|mnu_gysfk|供应商付款管理|56",
    "fileru|GYSJS|供应商货款结算|31",
    "fileru|mnu_fbsfk|分包合同付款管理|57",
    "fileru|HTJS|分包合同结算|22",
    "fileru|mnu_dwwl|单位往来帐综合查询|110",
    "fileru|mnu_jk|借款登记修改删除|58",
    "fileru|mnu_hk|还款登记修改删除|59",
    "fileru|mnu_JkHkFind|借款还款查询|60",
    "fileru|mnu_fak|罚款登记修改删除|108",
    "fileru|mnu_qtxm|其它支出科目设置|61",
    "fileru|qita|其它支出登记修改删除|62",
    "fileru|mnu_xjye|期初现金余额设置|63",
    "fileru|mnu_Xjrj|现金日记帐|64",
    "fileru|mnu_Zhxx|银行帐户信息登记|65",
    "fileru|mnu_bankC|银行存款取款管理|66",
    "fileru|mnu_bankCK|银行存款帐|67",
    "mnu_clbb|filejc|大材入库明细报表|69",
    "mnu_clbb|fileTj|大材入库统计报表|70",
    "mnu_clbb|mnuDcOutMx|大材出库明细报表|71",
    "mnu_clbb|mnuDcOutTj|大材出库统计报表|72",
    "mnu_clbb|mnuDcInMx|大材退库明细报表|73",
    "mnu_clbb|mnuDcInTj|大材退库统计报表|74",
    "mnu_clbb|fileyclbb|零星材料出入库明细报表|75",
    "mnu_clbb|lxtj101|零星材料出入库统计报表|76",
    "mnu_clbb|mnuLxInMx|零星材料退库明细报表|77",
    "mnu_clbb|mnuLxInTj|零星材料退库统计报表|78",
    "bb|mnu_DczjzcMx|大材直进直出明细报表|79",
    "bb|mnu_DczjzcTj|大材直进直出统计报表|80",
    "bb|mnu_LxclzjzcMx|零星材料直进直出明细报表|81",
    "bb|mnu_LxclzjzcTj|零星材料直进直出统计报表|82",
    "mnu_zlcl|mnuzlMX|租赁材料租金结算明细报表|83",
    "mnu_zlcl|mnu_zlTj|租赁材料租金结算统计报表|101",
    "mnu_zlcl|mnu_zlclJy|租赁材料结余清单报表|104",
    "mnu_zlcl|mnu_zlsbMx|租赁设备明细报表|103",
    "bb|mnu_gdzcmx|固定资产明细报表|114",
    "bb|signTable|员工工资明细报表|84",
    "bb|mnu_yggzjs|员工工资结算报表|105",
    "bb|mnu_gysfkmx|供应商付款明细报表|112",
    "bb|mnu_gysjsmx|供应商结算明细报表|113",
    "bb|mnu_ylmx|运力明细报表|106",
    "bb|mnu_jkhkmx|借款还款明细报表|107",
    "bb|mnu_FakMx|罚款明细报表|109",
    "bb|mnu_QtZcMx|其它支出明细报表|85",
    "bb|mnu_Bankbb|银行存取款报表|115",
    "bb|mnu_RzMx|收款明细报表|86",
    "bb|mnu_XjrjzMx|现金日记账明细报表|116",
    "bb|mnu_YhrjzMx|银行日记账明细报表|117",
    "mnu_ht|mnu_rptHtBgMx|合同变更明细报表|87",
    "mnu_ht|mnu_rptHtFkMx|合同付款明细报表|88",
    "mnu_ht|mnu_rptHtSpMx|合同索赔明细报表|89",
    "mnu_ht|mnu_rptHtJlMx|合同奖励明细报表|90",
    "mnu_ht|mnu_rptHtJsMx|合同结算明细报表|111",
    "bb|hgfhf|工程利润统计报表|91",
    "|Tb|材料直观图|92",
    "|mnuJsq|计算器|0",
    "mnuHelp|mnu_Help|联机帮助|0",
    "mnuHelp|jl|在线交流01|0",
    "mnuHelp|jl02|在线交流02|0",
    "mnuHelp|mnu_MainNet|官方网站|0",
    "mnuHelp|jc|语音视频教程下载|0",
};

class TstMenuTable : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before everyItem and then calls everyItem once for each row added here, so
    // a wrong menu item fails under its own row and the remaining rows still run.
    void everyItem_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("functionId");
        for (const char* row : kMenuItems) {
            // Empty parts are kept by split, so "|Tb|材料直观图|92" still gives four fields: an empty
            // parent, "Tb", the caption and 92. A row needs all four, since at(3) is read
            // unconditionally.
            const QStringList f = QString::fromUtf8(row).split(QLatin1Char('|'));
            // The whole row serves as the data tag, so a failure report shows the expected values.
            QTest::newRow(row) << f.at(0) << f.at(1) << f.at(2) << f.at(3).toInt();
        }
    }
    // Compares one row first with the table entry and then with the action in a real window, so a
    // correct entry that is built wrongly, or hung under another menu, fails too.
    void everyItem() {
        QFETCH(QString, parent);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(int, functionId);
        TestEnv env;
        const MenuEntry* e = findEntry(name);
        // QVERIFY2 leaves the test function on failure, which keeps the comparisons below from
        // dereferencing a null entry.
        QVERIFY2(e, qPrintable(name));
        QCOMPARE(e->caption, caption);
        QCOMPARE(e->functionId, functionId);
        QCOMPARE(e->parent, parent);

        MainWindow w;
        QAction* a = w.findChild<QAction*>(name);
        QVERIFY(a);
        // Only the start of the text is compared because the window may append to a caption:
        // "在线交流01" becomes "在线交流01(QQ:12345)" once a contact is set.
        QVERIFY(a->text().startsWith(caption));
        // An empty parent means the action sits directly on the menu bar, as with Tb and mnuJsq;
        // otherwise the named menu itself must hold it.
        if (!parent.isEmpty())
            QVERIFY(w.menu(parent)->actions().contains(a));
        else
            QVERIFY(w.menuBar()->actions().contains(a));
    }

    // The reverse of everyItem: an item added to the menu table without a row in the list fails
    // here.
    void noItemBeyondTheList() {
        QSet<QString> listed;
        for (const char* row : kMenuItems)
            listed << QString::fromUtf8(row).split(QLatin1Char('|')).at(1);
        int items = 0;
        // Only the kinds Item and TopCommand count, because the list has no rows for entries of
        // other kinds.
        for (const MenuEntry& e : menuEntries())
            if (e.kind == EntryKind::Item || e.kind == EntryKind::TopCommand) {
                ++items;
                QVERIFY2(listed.contains(e.name), qPrintable(e.name));
            }
        // The name check alone would accept a table entry that appears twice; comparing the count
        // with the number of rows catches that.
        QCOMPARE(items, int(std::size(kMenuItems)));
    }

    void topMenusInOrder() {
        TestEnv env;
        MainWindow w;
        QStringList names;
        for (QAction* a : w.menuBar()->actions())
            names << a->objectName();
        // The comparison covers position as well as presence. Tb and mnuJsq, the two rows without
        // a parent, stand between bb and mnuHelp.
        QCOMPARE(names, (QStringList{"file", "yugong", "mnu_HTmanage", "gysh", "mnu_JH", "ycl", "mnu_gdzc",
                                     "fileYL1", "fileru", "bb", "Tb", "mnuJsq", "mnuHelp"}));
        QCOMPARE(w.objectName(), QStringLiteral("Corvane"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Corvane标准单机版 V2014.07.01"));
    }

    void supportItemsShowTheirContacts() {
        TestEnv env;
        // Set before the window is constructed, so the caption is right even if the window reads
        // the contact only while building its menus.
        settings().supportContact1 = QStringLiteral("12345");
        MainWindow w;
        QCOMPARE(w.menuAction(QStringLiteral("jl"))->text(), QStringLiteral("在线交流01(QQ:12345)"));
    }

    void toolbarButtonsInOrder() {
        TestEnv env;
        MainWindow w;
        auto* bar = w.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        QVERIFY(bar);
        QStringList captions;
        for (QAction* a : bar->actions())
            captions << a->text();
        QCOMPARE(captions,
                 (QStringList{"锁定", "解锁", "退出", "查询", "直观图", "考勤", "合同", "计划", "入库单",
                              "直进单", "出库单", "退库单", "供应商", "工地成本", "施工日志", "工程签证"}));
        QStringList keys;
        // These numbers match the captions above counted from one: 9 is "入库单" and 12 is "退库单".
        // Each of the four buttons contributes two entries to the flat list, in button order.
        for (int i = 9; i <= 12; ++i)
            for (QAction* a : w.toolAction(i)->menu()->actions())
                keys << a->objectName() + QLatin1Char('=') + a->text();
        QCOMPARE(keys, (QStringList{"dcrk=大材入库单", "lxrk=零星材料入库单", "dczj=大材直进直出单",
                                    "lxzj=零星材料直进直出单", "dcck=大材出库单", "lxck=零星材料出库单",
                                    "dctk=大材退库单", "lxtk=零星材料退库单"}));
    }

    // Every form the menus and the toolbar open is built: none stays greyed for want of its form.
    void everyFormIsRegistered() {
        // Gaps are collected and checked once at the end, so a single run names every menu item
        // and button whose form is unregistered.
        QStringList missing;
        for (const MenuEntry& e : menuEntries())
            if (e.command == Command::OpenForm && !FormRegistry::instance().has(e.call.form))
                missing << e.name + QLatin1Char('=') + e.call.form;
        for (const ToolButton& b : toolButtons())
            if (b.action == ToolAction::OpenForm && !FormRegistry::instance().has(b.call.form))
                missing << b.caption + QLatin1Char('=') + b.call.form;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }

    void tabRightsBindTheirTabs() {
        // Each tab right's FunctionID is the right of the menu item that opens its tab.
        for (const MenuEntry& e : menuEntries()) {
            if (!e.call.tabbed()) continue;
            bool bound = false;
            // The range includes both ends, and each number in it must have a row for the same
            // form. With firstRight 3 and lastRight 5, rows 3, 4 and 5 are all checked.
            for (int k = e.call.firstRight; k <= e.call.lastRight; ++k) {
                const TabRightRow* row = findTabRight(k);
                QVERIFY(row && row->form == e.call.form);
                // One row must match both the tab and the FunctionID; a tab match in one row and
                // an ID match in another do not add up. Once found, the match is kept while the
                // rest of the range is checked.
                bound = bound || (row->tab == e.call.tab && row->functionId == e.functionId);
            }
            QVERIFY2(bound, qPrintable(e.name));
        }
        // Pins the table size, so a right added outside every item's range, which the loop would
        // never visit, still fails the test.
        QCOMPARE(tabRights().size(), 31);
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a source file
// rather than a header.
CORVANE_TEST(TstMenuTable)
#include "tst_menutable.moc"
