/*
 * Holds the main window's menu, toolbar and tab rights as data: small builders each fill one row,
 * and three build functions list the rows. Each table is built once, on first use, and handed out
 * by const reference, so the pointers the find functions return stay good while the program runs.
 * The tables are tied together by names and numbers: parent and separatorGroup name other entries,
 * FunctionIDs recur across menu, toolbar and tab rights, and a tabbed call names a range of
 * tab-right rows.
 */
#include "mainwin/MenuTable.h"

#include <QHash>

namespace MenuTable {

namespace {

// Reads the literal as UTF-8, so the Chinese names below need this file kept in that encoding. A
// null pointer gives a null string, as happens for the parent of the two top-level commands.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A form call built step by step: open("采购计划管理").tabs(1, 8, 0).normal()
struct Open : FormCall {
    // Open adds no data to FormCall, so nothing is lost when it is copied into an entry as a plain
    // FormCall.
    explicit Open(const char* f) { form = u(f); }
    Open& titled(const char* c) {
        caption = u(c);
        return *this;
    }
    // first and last are rows of the tab-rights table, counted from 1, while t is the form's own
    // tab index, counted from 0. tabs(29, 31, 1) covers the three tabs of 员工考勤管理 and selects tab
    // 1, 月考勤汇总, which is row 30 with FunctionID 96.
    Open& tabs(int first, int last, int t) {
        firstRight = first;
        lastRight = last;
        tab = t;
        return *this;
    }
    // Leaves firstRight at 0, so tabbed() stays false and no range of tab rights stands behind the
    // selection.
    Open& selectOnly(int t) {
        keepTabs = true;
        tab = t;
        return *this;
    }
    Open& normal() {
        normalState = true;
        return *this;
    }
    Open& reset() {
        resetFind = true;
        return *this;
    }
    // Tells two uses of one form apart: 支出项目登记 gets 入帐 for the receipt categories and 其它支出 for the
    // other expense headings.
    Open& kind(const char* k) {
        variant.itemKind = u(k);
        return *this;
    }
    // The menu passes 1 to 5 for change, payment, claim, award and settlement, all opening 合同报表,
    // so the number and the caption set beside it must be changed together.
    Open& contract(int k) {
        variant.contractReportKind = k;
        return *this;
    }
    Open& paying(PaymentMode m) {
        payment = m;
        return *this;
    }
};

// Top menus lock by default and have no right of their own. 帮助 differs on both counts, with
// FunctionID 94 and locks false, so help can still be reached while the window is locked.
MenuEntry top(const char* name, const char* caption, int fid = 0, bool locks = true) {
    MenuEntry e;
    e.kind = EntryKind::TopMenu;
    e.name = u(name);
    e.caption = u(caption);
    e.functionId = fid;
    e.locks = locks;
    return e;
}

// The name given here is what the submenu's items state as their parent. With no FunctionID, the
// submenu has no right of its own.
MenuEntry sub(const char* parent, const char* name, const char* caption) {
    MenuEntry e;
    e.kind = EntryKind::SubMenu;
    e.parent = u(parent);
    e.name = u(name);
    e.caption = u(caption);
    return e;
}

// Items tie themselves to a separator by giving its name as their group; one that no item names,
// such as line_zlcl, has no group to be hidden with.
MenuEntry sep(const char* parent, const char* name) {
    MenuEntry e;
    e.kind = EntryKind::Separator;
    e.parent = u(parent);
    e.name = u(name);
    e.caption = QStringLiteral("-");
    return e;
}

MenuEntry run(const char* parent, const char* name, const char* caption, int fid, Command c,
              const char* group = nullptr) {
    MenuEntry e;
    e.parent = u(parent);
    e.name = u(name);
    e.caption = u(caption);
    e.functionId = fid;
    e.command = c;
    if (group) e.separatorGroup = u(group);
    return e;
}

// Sets the command through run() and then the call, so an OpenForm entry gets its form in the same
// step.
MenuEntry form(const char* parent, const char* name, const char* caption, int fid, const FormCall& call,
               const char* group = nullptr) {
    MenuEntry e = run(parent, name, caption, fid, Command::OpenForm, group);
    e.call = call;
    return e;
}

// The name can still be found through findEntry, but the entry has no command and no right. The
// contract and supplier payments are opened from 财务管理 instead.
MenuEntry hidden(const char* parent, const char* name, const char* caption) {
    MenuEntry e = run(parent, name, caption, 0, Command::None);
    e.alwaysHidden = true;
    return e;
}

// Marks a finished entry, which spares the other builders an argument. Items do not lock by
// default; 运输登记 is marked in addition to the lock on its top menu.
MenuEntry locking(MenuEntry e) {
    e.locks = true;
    return e;
}

// The number has to agree with the command beside it: contact 1 goes with SupportChat1, contact 2
// with SupportChat2.
MenuEntry contact(MenuEntry e, int n) {
    e.supportContact = n;
    return e;
}

// Parents stand before the entries that name them, and a separator follows the items of its group.
// The group may lie in another menu: the items of mnu_jjgl name line_jygl, which stands in ycl
// below that submenu, so the line goes when those items are all hidden.
QVector<MenuEntry> buildMenu() {
    using C = Command;
    using P = PaymentMode;
    // FunctionIDs are keys, not positions. An entry may move but must keep its number: 租赁机械设备
    // follows 40 with 102, and 95 to 97 are used again by the toolbar and the tab rights.
    return {
        top("file", "参数设置"),
        form("file", "mnuGdCsh", "工地参数设置", 1, Open("建筑工地参数设置"), "line_gdcs"),
        sep("file", "line_gdcs"),
        form("file", "fileSZ", "用户设置", 2, Open("用户管理"), "line_yhsz"),
        sep("file", "line_yhsz"),
        form("file", "clsz", "原材料参数设置", 26, Open("原材料参数设置").reset().selectOnly(0),
             "line_yclsz"),
        sep("file", "line_yclsz"),
        form("file", "mnu_czmm", "重要功能操作密码设置", kAdminOnly, Open("重要功能操作密码设置")),
        form("file", "mnu_cllc", "材料入库流程设置", 3, Open("材料入库流程设置")),
        sep("file", "line_cllc"),
        run("file", "mnuinit", "数据库初始化", 4, C::InitFunction, "line_sjk"),
        run("file", "mnuys", "数据库压缩与修复", 5, C::Compact, "line_sjk"),
        run("file", "fileCopy", "数据库备份", 6, C::Backup, "line_sjk"),
        run("file", "fileReCopy", "数据库恢复", 7, C::Restore, "line_sjk"),
        run("file", "fileDataSouce", "报表数据源配置", 8, C::DataSource, "line_sjk"),
        sep("file", "line_sjk"),
        run("file", "tuichu", "退出", 10, C::Exit, "line_tc"),
        sep("file", "line_tc"),
        run("file", "mnuExit", "关机", 11, C::Shutdown),

        top("yugong", "员工管理"),
        form("yugong", "GZSHZH", "部门设置", 12, Open("职务设置").reset(), "line_ygxx"),
        form("yugong", "ygxx", "员工信息登记修改删除", 13, Open("员工登记"), "line_ygxx"),
        sep("yugong", "line_ygxx"),
        form("yugong", "mnu_YGKqDj", "员工考勤登记修改删除", 95,
             Open("员工考勤管理").tabs(29, 31, 0).normal(), "line_ygkq"),
        form("yugong", "mnu_YGKqYHz", "员工月考勤汇总", 96, Open("员工考勤管理").tabs(29, 31, 1).normal(),
             "line_ygkq"),
        form("yugong", "mnu_YgkqDel", "员工考勤删除", 97, Open("员工考勤管理").tabs(29, 31, 2).normal(),
             "line_ygkq"),
        sep("yugong", "line_ygkq"),
        form("yugong", "ygkh", "班组考核登记修改删除", 14, Open("员工考勤登记")),

        top("mnu_HTmanage", "分包合同管理"),
        form("mnu_HTmanage", "HtZt", "合同主体登记修改删除", 15, Open("分包合同管理").tabs(1, 8, 0).normal()),
        form("mnu_HTmanage", "HtXm", "索赔项目登记修改删除", 16, Open("分包合同管理").tabs(1, 8, 1).normal()),
        form("mnu_HTmanage", "HtDj", "合同登记修改删除", 17, Open("分包合同管理").tabs(1, 8, 2).normal()),
        form("mnu_HTmanage", "HTBG", "合同变更登记修改删除", 18, Open("分包合同管理").tabs(1, 8, 3).normal()),
        form("mnu_HTmanage", "HTSP", "合同索赔登记修改删除", 19, Open("分包合同管理").tabs(1, 8, 4).normal()),
        form("mnu_HTmanage", "HTJY", "合同奖励登记修改删除", 20, Open("分包合同管理").tabs(1, 8, 5).normal()),
        hidden("mnu_HTmanage", "HTFK", "合同付款登记修改删除"),
        sep("mnu_HTmanage", "ht"),

        top("gysh", "供应商管理"),
        form("gysh", "GYSDJ", "供应商信息登记修改删除", 27, Open("供应商管理").tabs(9, 13, 0).normal()),
        form("gysh", "GYSGJ", "供应商运输工具登记修改删除", 28,
             Open("供应商管理").reset().tabs(9, 13, 1).normal()),
        form("gysh", "GYSJG", "供应商原材料价格登记修改删除", 29,
             Open("供应商管理").reset().tabs(9, 13, 2).normal()),
        hidden("gysh", "GYSFK", "供应商付款登记修改删除"),
        hidden("gysh", "fileCarSz", "运力运输工具登记修改删除"),
        sep("gysh", "gys"),

        top("mnu_JH", "计划管理"),
        form("mnu_JH", "mnu_JHdj", "计划登记修改删除", 23, Open("采购计划管理")),
        form("mnu_JH", "mnu_JhZx", "计划执行情况查询", 24, Open("采购计划执行情况查询")),
        form("mnu_JH", "mnu_JHHb", "计划综合查询", 25, Open("采购计划综合查询")),
        sep("mnu_JH", "jh"),

        top("ycl", "原材料管理"),
        form("ycl", "munfileJCnew", "大材入库单登记修改删除", 32, Open("建材入库登记"), "line_dcrk"),
        form("ycl", "mnuDcOut", "大材出库单登记修改删除", 33, Open("大材出库登记"), "line_dcrk"),
        form("ycl", "mnuDcBack", "大材退库单登记修改删除", 34, Open("建材退库登记"), "line_dcrk"),
        sep("ycl", "line_dcrk"),
        form("ycl", "lxDj", "零星材料入库单登记修改删除", 35, Open("零星材料入库管理").reset(), "line_lxrk"),
        form("ycl", "lxOut", "零星材料出库单登记修改删除", 36, Open("零星材料出库管理").reset(), "line_lxrk"),
        form("ycl", "mnuLxclTk", "零星材料退库单登记修改删除", 37, Open("零星材料退库登记"), "line_lxrk"),
        sep("ycl", "line_lxrk"),
        form("ycl", "mnu_Dczjzc", "大材直进直出单登记修改删除", 38, Open("大材直进直出管理"), "line_zjzc"),
        form("ycl", "mnu_Lxzjzc", "零星材料直进直出单登记修改删除", 39, Open("零星材料直进直出管理"),
             "line_zjzc"),
        sep("ycl", "line_zjzc"),
        form("ycl", "munfileZLnew", "租赁材料出入库登记修改删除", 40, Open("租赁材料管理")),
        form("ycl", "mnu_zlsbGl", "租赁机械设备登记修改删除", 102, Open("租赁机械设备管理")),
        sep("ycl", "line_zlcl"),
        sub("ycl", "mnu_jjgl", "借(领)用管理"),
        form("mnu_jjgl", "mnu_jydj", "借(领)用登记", 41, Open("借用登记"), "line_jygl"),
        form("mnu_jjgl", "mnu_ghdj", "归还登记", 42, Open("归还登记"), "line_jygl"),
        form("mnu_jjgl", "mnu_jyfind", "借用查询", 43, Open("借用查询"), "line_jygl"),
        sep("mnu_jjgl", "jy"),
        sep("ycl", "line_jygl"),
        sub("ycl", "mnu_YclBs", "原材料报损管理"),
        form("mnu_YclBs", "mnu_clbs", "原材料报损登记修改删除", 44,
             Open("材料报损管理").tabs(14, 15, 0).normal()),
        form("mnu_YclBs", "mnu_clbsFind", "原材料报损查询", 45,
             Open("材料报损管理").tabs(14, 15, 1).normal()),
        sep("mnu_YclBs", "bs"),
        form("ycl", "mnu_Pd", "原材料库存盘点管理", 46, Open("库存盘点管理")),
        form("ycl", "mnuDc", "原材料库存查询", 47, Open("原材料库存查询")),
        form("ycl", "mnu_zhcx", "工地原材料综合查询", 100, Open("工地材料综合查询")),

        top("mnu_gdzc", "固定资产管理"),
        form("mnu_gdzc", "mnu_gdzcGz", "固定资产购置登记", 48, Open("固定资产管理").tabs(16, 18, 0)),
        form("mnu_gdzc", "mnu_gdzcZj", "固定资产折旧管理", 49, Open("固定资产管理").tabs(16, 18, 1)),
        form("mnu_gdzc", "mnu_gdzctj", "固定资产使用统计", 50, Open("固定资产管理").tabs(16, 18, 2)),
        sep("mnu_gdzc", "gdzc"),

        top("fileYL1", "运力管理"),
        locking(form("fileYL1", "fileYL", "运输登记修改删除", 52, Open("运输登记"))),
        sep("fileYL1", "ys"),

        top("fileru", "财务管理"),
        form("fileru", "mnu_RzXm", "收款类别设置", 53,
             Open("支出项目登记").kind("入帐").titled("收款类别登记"), "line_skgl"),
        form("fileru", "fileru_cz", "收款登记修改删除", 54, Open("入帐登记"), "line_skgl"),
        sep("fileru", "line_skgl"),
        form("fileru", "mnu_Gz", "员工工资管理", 55, Open("工资表登记"), "line_fkgl"),
        form("fileru", "mnu_Gzjs", "员工工资结算管理", 99, Open("工资结算"), "line_fkgl"),
        form("fileru", "mnu_gysfk", "供应商付款管理", 56, Open("供应商管理").tabs(19, 19, 3).normal(),
             "line_fkgl"),
        form("fileru", "GYSJS", "供应商货款结算", 31, Open("供应商管理").tabs(9, 13, 4).normal()),
        form("fileru", "mnu_fbsfk", "分包合同付款管理", 57, Open("分包合同管理").tabs(20, 20, 6).normal(),
             "line_fkgl"),
        form("fileru", "HTJS", "分包合同结算", 22, Open("分包合同管理").tabs(1, 8, 7).normal()),
        form("fileru", "mnu_dwwl", "单位往来帐综合查询", 110, Open("frmDwWl")),
        sep("fileru", "line_fkgl"),
        form("fileru", "mnu_jk", "借款登记修改删除", 58, Open("借款还款管理").tabs(21, 23, 0), "line_jkgl"),
        form("fileru", "mnu_hk", "还款登记修改删除", 59, Open("借款还款管理").tabs(21, 23, 1), "line_jkgl"),
        form("fileru", "mnu_JkHkFind", "借款还款查询", 60, Open("借款还款管理").tabs(21, 23, 2), "line_jkgl"),
        form("fileru", "mnu_fak", "罚款登记修改删除", 108, Open("罚款单"), "line_jkgl"),
        sep("fileru", "line_jkgl"),
        form("fileru", "mnu_qtxm", "其它支出科目设置", 61,
             Open("支出项目登记").kind("其它支出").titled("其它支出科目登记"), "line_qtzc"),
        form("fileru", "qita", "其它支出登记修改删除", 62, Open("其它支出登记"), "line_qtzc"),
        sep("fileru", "line_qtzc"),
        form("fileru", "mnu_xjye", "期初现金余额设置", 63, Open("现金管理").tabs(24, 25, 0), "line_xjgl"),
        form("fileru", "mnu_Xjrj", "现金日记帐", 64, Open("现金管理").tabs(24, 25, 1), "line_xjgl"),
        sep("fileru", "line_xjgl"),
        form("fileru", "mnu_Zhxx", "银行帐户信息登记", 65, Open("银行帐管理").tabs(26, 28, 0)),
        form("fileru", "mnu_bankC", "银行存款取款管理", 66, Open("银行帐管理").reset().tabs(26, 28, 1)),
        form("fileru", "mnu_bankCK", "银行存款帐", 67, Open("银行帐管理").reset().tabs(26, 28, 2)),

        top("bb", "报表"),
        sub("bb", "mnu_clbb", "材料报表"),
        form("mnu_clbb", "filejc", "大材入库明细报表", 69, Open("建材入库明细报表").reset(), "line_dcbb"),
        form("mnu_clbb", "fileTj", "大材入库统计报表", 70, Open("建材入库统计报表"), "line_dcbb"),
        form("mnu_clbb", "mnuDcOutMx", "大材出库明细报表", 71, Open("建材出库明细报表"), "line_dcbb"),
        form("mnu_clbb", "mnuDcOutTj", "大材出库统计报表", 72, Open("建材出库统计报表"), "line_dcbb"),
        form("mnu_clbb", "mnuDcInMx", "大材退库明细报表", 73, Open("建材退库明细报表"), "line_dcbb"),
        form("mnu_clbb", "mnuDcInTj", "大材退库统计报表", 74, Open("建材退库统计报表"), "line_dcbb"),
        sep("mnu_clbb", "line_dcbb"),
        form("mnu_clbb", "fileyclbb", "零星材料出入库明细报表", 75, Open("零星材料出入库明细报表"),
             "line_lxbb"),
        form("mnu_clbb", "lxtj101", "零星材料出入库统计报表", 76, Open("零星材料出入库统计报表").reset(),
             "line_lxbb"),
        form("mnu_clbb", "mnuLxInMx", "零星材料退库明细报表", 77, Open("零星材料退库明细报表"), "line_lxbb"),
        form("mnu_clbb", "mnuLxInTj", "零星材料退库统计报表", 78, Open("零星材料退库统计报表"), "line_lxbb"),
        sep("mnu_clbb", "line_lxbb"),
        form("bb", "mnu_DczjzcMx", "大材直进直出明细报表", 79, Open("大材直进直出明细报表"), "line_zjzcbb"),
        form("bb", "mnu_DczjzcTj", "大材直进直出统计报表", 80, Open("大材直进直出统计报表"), "line_zjzcbb"),
        form("bb", "mnu_LxclzjzcMx", "零星材料直进直出明细报表", 81, Open("零星材料直进直出明细报表"),
             "line_zjzcbb"),
        form("bb", "mnu_LxclzjzcTj", "零星材料直进直出统计报表", 82, Open("零星材料直进直出统计报表"),
             "line_zjzcbb"),
        sep("bb", "line_zjzcbb"),
        sub("bb", "mnu_zlcl", "租赁设备和材料报表"),
        form("mnu_zlcl", "mnuzlMX", "租赁材料租金结算明细报表", 83, Open("租赁材料明细报表"), "line_zlbb"),
        form("mnu_zlcl", "mnu_zlTj", "租赁材料租金结算统计报表", 101, Open("租赁材料统计报表"), "line_zlbb"),
        form("mnu_zlcl", "mnu_zlclJy", "租赁材料结余清单报表", 104, Open("租赁材料结余清单报表")),
        form("mnu_zlcl", "mnu_zlsbMx", "租赁设备明细报表", 103, Open("租赁设备明细报表"), "line_zlbb"),
        form("bb", "mnu_gdzcmx", "固定资产明细报表", 114, Open("固定资产报表")),
        sep("bb", "line_zlbb"),
        form("bb", "signTable", "员工工资明细报表", 84,
             Open("付款记录报表").paying(P::Staff).titled("员工工资明细报表"), "line_fkbb"),
        form("bb", "mnu_yggzjs", "员工工资结算报表", 105, Open("员工工资结算报表"), "line_fkbb"),
        form("bb", "mnu_gysfkmx", "供应商付款明细报表", 112,
             Open("付款记录报表").paying(P::Supplier).titled("供应商付款明细报表")),
        form("bb", "mnu_gysjsmx", "供应商结算明细报表", 113, Open("供应商结算明细报表")),
        sep("bb", "line_fkbb"),
        form("bb", "mnu_ylmx", "运力明细报表", 106, Open("运力明细报表"), "line_skbb"),
        form("bb", "mnu_jkhkmx", "借款还款明细报表", 107, Open("借款还款明细报表"), "line_skbb"),
        form("bb", "mnu_FakMx", "罚款明细报表", 109, Open("罚款明细报表"), "line_skbb"),
        form("bb", "mnu_QtZcMx", "其它支出明细报表", 85,
             Open("其它支出明细报表").kind("其它支出").titled("其它支出明细报表"), "line_skbb"),
        form("bb", "mnu_Bankbb", "银行存取款报表", 115, Open("银行存取款报表"), "line_skbb"),
        form("bb", "mnu_RzMx", "收款明细报表", 86,
             Open("其它支出明细报表").kind("入帐").titled("收款明细报表"), "line_skbb"),
        form("bb", "mnu_XjrjzMx", "现金日记账明细报表", 116, Open("现金日记账明细报表"), "line_skbb"),
        form("bb", "mnu_YhrjzMx", "银行日记账明细报表", 117, Open("银行日记账明细报表"), "line_skbb"),
        sep("bb", "line_skbb"),
        sub("bb", "mnu_ht", "合同报表"),
        form("mnu_ht", "mnu_rptHtBgMx", "合同变更明细报表", 87,
             Open("合同报表").contract(1).titled("合同变更明细报表"), "line_htbb"),
        form("mnu_ht", "mnu_rptHtFkMx", "合同付款明细报表", 88,
             Open("合同报表").contract(2).titled("合同付款明细报表"), "line_htbb"),
        form("mnu_ht", "mnu_rptHtSpMx", "合同索赔明细报表", 89,
             Open("合同报表").contract(3).titled("合同索赔明细报表"), "line_htbb"),
        form("mnu_ht", "mnu_rptHtJlMx", "合同奖励明细报表", 90,
             Open("合同报表").contract(4).titled("合同奖励明细报表"), "line_htbb"),
        form("mnu_ht", "mnu_rptHtJsMx", "合同结算明细报表", 111,
             Open("合同报表").contract(5).titled("合同结算明细报表")),
        sep("bb", "line_htbb"),
        form("bb", "hgfhf", "工程利润统计报表", 91, Open("收支平衡查询").reset()),

        [] {
            // form() gives an Item, so a command standing in the menu bar itself is made from it
            // by changing the kind and leaving the parent empty. The lock is set by hand, since
            // only top() sets it by default.
            MenuEntry e = form(nullptr, "Tb", "材料直观图", 92, Open("原材料使用直观图"));
            e.kind = EntryKind::TopCommand;
            e.parent.clear();
            e.locks = true;
            return e;
        }(),
        [] {
            // FunctionID 0 gives the calculator no right by which it could be hidden, so
            // alwaysHidden has to do it.
            MenuEntry e = run(nullptr, "mnuJsq", "计算器", 0, C::Calculator);
            e.kind = EntryKind::TopCommand;
            e.parent.clear();
            e.alwaysHidden = true;
            return e;
        }(),

        top("mnuHelp", "帮助", 94, false),
        run("mnuHelp", "mnu_Help", "联机帮助", 0, C::Help),
        contact(run("mnuHelp", "jl", "在线交流01", 0, C::SupportChat1), 1),
        contact(run("mnuHelp", "jl02", "在线交流02", 0, C::SupportChat2), 2),
        run("mnuHelp", "mnu_MainNet", "官方网站", 0, C::WebSite),
        run("mnuHelp", "jc", "语音视频教程下载", 0, C::Tutorial),
    };
}

// An empty functionIds list, as for 锁定 or 工程签证, means that no right is asked. The call stays empty
// for buttons that open no form themselves.
ToolButton button(int index, const char* caption, QVector<int> fids, ToolAction action,
                  const FormCall& call = {}) {
    ToolButton b;
    b.index = index;
    b.caption = u(caption);
    b.functionIds = std::move(fids);
    b.action = action;
    b.call = call;
    // Buttons 1 to 3 (锁定, 解锁, 退出) must work while the window is locked, or it could not be
    // unlocked from the toolbar. Those from 4 on are disabled.
    b.locks = index >= 4;
    return b;
}

// Braced initialisation goes by position, so the values must follow the member order of DropEntry.
DropEntry drop(const char* key, const char* caption, int fid, const FormCall& call) {
    return DropEntry{u(key), u(caption), fid, call};
}

// The button takes the rights of both entries and so shows when either is granted: 入库单 carries 32
// and 35, and a user with 35 alone still gets it. Its own call stays empty because the entries do
// the opening.
ToolButton dropDown(int index, const char* caption, DropEntry first, DropEntry second) {
    ToolButton b = button(index, caption, {first.functionId, second.functionId}, ToolAction::DropDownOnly);
    b.entries = {std::move(first), std::move(second)};
    return b;
}

// The index, not the position, is what findButton compares and what decides the lock in button().
// Flags belong to the call and not to the form: 收支平衡查询 resets the query panel when opened from the
// menu, but not from 工地成本.
QVector<ToolButton> buildToolbar() {
    using A = ToolAction;
    // 合同 lists FunctionIDs 15 to 22 and 供应商 27 to 31, exactly the rights of tab rows 1 to 8 and 9
    // to 13, so the button shows as soon as one of the form's tabs in that range is granted.
    return {
        button(1, "锁定", {}, A::Lock),
        button(2, "解锁", {}, A::Unlock),
        button(3, "退出", {}, A::Exit),
        button(4, "查询", {68}, A::ShowStartPage),
        button(5, "直观图", {92}, A::OpenForm, Open("原材料使用直观图")),
        button(6, "考勤", {95, 96, 97}, A::OpenForm, Open("员工考勤管理").tabs(29, 31, kNoTab)),
        button(7, "合同", {15, 16, 17, 18, 19, 20, 21, 22}, A::OpenForm,
               Open("分包合同管理").tabs(1, 8, kLastAllowedTab).normal()),
        button(8, "计划", {23}, A::OpenForm, Open("采购计划管理")),
        dropDown(9, "入库单", drop("dcrk", "大材入库单", 32, Open("建材入库登记")),
                 drop("lxrk", "零星材料入库单", 35, Open("零星材料入库管理"))),
        dropDown(10, "直进单", drop("dczj", "大材直进直出单", 38, Open("大材直进直出管理")),
                 drop("lxzj", "零星材料直进直出单", 39, Open("零星材料直进直出管理"))),
        dropDown(11, "出库单", drop("dcck", "大材出库单", 33, Open("大材出库登记")),
                 drop("lxck", "零星材料出库单", 36, Open("零星材料出库管理").reset())),
        dropDown(12, "退库单", drop("dctk", "大材退库单", 34, Open("建材退库登记").reset()),
                 drop("lxtk", "零星材料退库单", 37, Open("零星材料退库登记").reset())),
        button(13, "供应商", {27, 28, 29, 30, 31}, A::OpenForm,
               Open("供应商管理").tabs(9, 13, kLastAllowedTab).normal()),
        button(14, "工地成本", {91}, A::OpenForm, Open("收支平衡查询")),
        button(15, "施工日志", {98}, A::OpenForm, Open("施工日志管理")),
        button(16, "工程签证", {}, A::SiteVisa),
    };
}

TabRightRow tabRow(int right, const char* form, const char* control, int tab, const char* caption, int fid) {
    return TabRightRow{right, u(form), u(control), tab, u(caption), fid};
}

// Row n must stand at position n - 1, because findTabRight reads by place and does not compare the
// number; a new right therefore goes at the end. Rows used by one FormCall have to lie side by
// side, as it names only the first and the last.
QVector<TabRightRow> buildTabRights() {
    // One tab can have two rights. Tab 3 of 供应商管理 is row 12 with FunctionID 30, inside the range 9
    // to 13, and also row 19 with FunctionID 56; the finance menu calls tabs(19, 19, 3) and so
    // asks for 56 alone. Rows 7 and 20 do the same for 合同付款登记.
    return {
        tabRow(1, "分包合同管理", "SSTab1", 0, "合同主体登记", 15),
        tabRow(2, "分包合同管理", "SSTab1", 1, "索赔项目登记", 16),
        tabRow(3, "分包合同管理", "SSTab1", 2, "合同登记", 17),
        tabRow(4, "分包合同管理", "SSTab1", 3, "合同变更登记", 18),
        tabRow(5, "分包合同管理", "SSTab1", 4, "合同索赔登记", 19),
        tabRow(6, "分包合同管理", "SSTab1", 5, "合同奖励登记", 20),
        tabRow(7, "分包合同管理", "SSTab1", 6, "合同付款登记", 21),
        tabRow(8, "分包合同管理", "SSTab1", 7, "合同结算", 22),
        tabRow(9, "供应商管理", "SSTab", 0, "供应商登记", 27),
        tabRow(10, "供应商管理", "SSTab", 1, "供应商运输工具设置", 28),
        tabRow(11, "供应商管理", "SSTab", 2, "供应商原材料价格设置", 29),
        tabRow(12, "供应商管理", "SSTab", 3, "供应商付款登记", 30),
        tabRow(13, "供应商管理", "SSTab", 4, "供应商结算", 31),
        tabRow(14, "材料报损管理", "SSTab1", 0, "材料报损登记", 44),
        tabRow(15, "材料报损管理", "SSTab1", 1, "材料报损查询", 45),
        tabRow(16, "固定资产管理", "SSTab1", 0, "固定资产登记管理", 48),
        tabRow(17, "固定资产管理", "SSTab1", 1, "固定资产折旧管理", 49),
        tabRow(18, "固定资产管理", "SSTab1", 2, "固定资产统计", 50),
        tabRow(19, "供应商管理", "SSTab", 3, "供应商付款登记", 56),
        tabRow(20, "分包合同管理", "SSTab1", 6, "合同付款登记", 57),
        tabRow(21, "借款还款管理", "SSTab1", 0, "借款管理", 58),
        tabRow(22, "借款还款管理", "SSTab1", 1, "还款管理", 59),
        tabRow(23, "借款还款管理", "SSTab1", 2, "借款还款查询", 60),
        tabRow(24, "现金管理", "SSTab1", 0, "期初现金余额登记", 63),
        tabRow(25, "现金管理", "SSTab1", 1, "现金日记帐", 64),
        tabRow(26, "银行帐管理", "SSTab1", 0, "帐户信息登记", 65),
        tabRow(27, "银行帐管理", "SSTab1", 1, "银行存取款管理", 66),
        tabRow(28, "银行帐管理", "SSTab1", 2, "银行日记帐", 67),
        tabRow(29, "员工考勤管理", "SSTab1", 0, "员工考勤登记", 95),
        tabRow(30, "员工考勤管理", "SSTab1", 1, "月考勤汇总", 96),
        tabRow(31, "员工考勤管理", "SSTab1", 2, "考勤删除", 97),
    };
}

} // namespace

// The local static is built on the first call, once even when threads meet there, and is const
// afterwards, so addresses of its rows do not move.
const QVector<MenuEntry>& menuEntries() {
    static const QVector<MenuEntry> entries = buildMenu();
    return entries;
}

const QVector<ToolButton>& toolButtons() {
    static const QVector<ToolButton> buttons = buildToolbar();
    return buttons;
}

const QVector<TabRightRow>& tabRights() {
    static const QVector<TabRightRow> rows = buildTabRights();
    return rows;
}

// Finds the position through a hash made on the first call. The match is exact, case included, and
// an unknown name gives nullptr, which the caller must test.
const MenuEntry* findEntry(const QString& name) {
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto& all = menuEntries();
        // insert() replaces an earlier value, so a name used twice would lead to its last entry
        // only; names have to be unique across menus, items and separators alike.
        for (int i = 0; i < all.size(); ++i)
            h.insert(all.at(i).name, i);
        return h;
    }();
    const auto it = index.constFind(name);
    return it == index.constEnd() ? nullptr : &menuEntries().at(*it);
}

const ToolButton* findButton(int index) {
    // b must be a reference: the address of a loop copy would be dead once the function returns.
    // An index outside 1 to 16 matches nothing and gives nullptr.
    for (const auto& b : toolButtons())
        if (b.index == index) return &b;
    return nullptr;
}

// Lends forms without an entry of their own the rights of the forms leading to them. Several names
// are alternatives: for 原材料库存明细 the right to one of the three is enough.
const QVector<ReachedForm>& reachedForms() {
    // The third value is fromTab, which stays kNoTab when left out. 结算查询 sets 4, the tab 供应商结算 of
    // 供应商管理, which tab row 13 puts under FunctionID 31.
    static const QVector<ReachedForm> rows = {
        {QStringLiteral("FrmCbDb"), {QStringLiteral("收支平衡查询")}},
        {QStringLiteral("原材料库存明细"),
         {QStringLiteral("原材料库存查询"), QStringLiteral("工地材料综合查询"), QStringLiteral("借用查询")}},
        {QStringLiteral("结算查询"), {QStringLiteral("供应商管理")}, 4},
        // The older registers take the rights of the forms that do their work now.
        {QStringLiteral("零星材料出库登记"), {QStringLiteral("零星材料出库管理")}},
        {QStringLiteral("租赁材料登记"), {QStringLiteral("租赁材料管理")}},
        // 密码修改 is the sign-in form's own and opens by no name.
    };
    return rows;
}

// Rights count from 1 and the vector from 0, so right 13 reads position 12. The range test comes
// before at(), and 0, the firstRight of an untabbed call, gives nullptr.
const TabRightRow* findTabRight(int right) {
    const auto& rows = tabRights();
    return right >= 1 && right <= rows.size() ? &rows.at(right - 1) : nullptr;
}

} // namespace MenuTable
