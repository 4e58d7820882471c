#include "CoreEnv.h"
#include "TestRegistry.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QTest>

namespace {

// Every table as it must be created, column by column in order, in the words of the
// table definitions: "name type[ key][ def v]", type one of text(n), memo, integer,
// long, byte, double, money, datetime, bit, counter. The two password columns are
// wide enough for an Argon2id hash.
struct ExpectedTable {
    QString name;
    QString columns;
};

// The order is part of the expectation: tablesInCreationOrder compares the names one by one, so a
// new table belongs at the place where the schema creates it. A change here can also shift the
// totals pinned below: 62 tables, 439 text, 13 money and 4 bit columns.
const QList<ExpectedTable>& expectedTables() {
    // Built on the first call and then kept, so references to its elements, such as the one
    // columns() holds, stay valid.
    static const QList<ExpectedTable> t = {
        {QStringLiteral("工资表"),
         QStringLiteral("工资编号 long key|姓名 text(30)|类别 text(30)|日期 datetime|支取金额 money|备注 "
                        "text(150)|大写 text(80)|银行 text(50)|银行帐号 text(25)|票据号码 text(25)|付款方式 "
                        "text(10)|工地名称 text(50)|应付年份 text(4)|应付月份 text(2)|借款归还 "
                        "double|基本工资 double|奖金 double|扣款 double|天数 double")},
        {QStringLiteral("原材料供应商"),
         QStringLiteral("编号 integer key|供应商名称 text(60)|姓名 text(30)|法人职务 text(30)|邮政编号 "
                        "text(30)|电话 text(30)|地址 text(30)|银行 text(30)|银行帐号 text(30)|付款限额 "
                        "double|支取累计 money|类别 text(15)|核算标志 byte def 1")},
        {QStringLiteral("材料价格表"),
         QStringLiteral("编号 integer key|供应商编号 integer key|品名 text(30)|规格 text(20)|单位平均价格 "
                        "double|备注 text(30)|单位 text(10)")},
        {QStringLiteral("运输工具表"),
         QStringLiteral("编号 integer key|供应商编号 integer key|运输工具 text(20)|车牌号 text(15)|标准货载 "
                        "double|运力平均单价 double")},
        {QStringLiteral("供应商帐目明细"),
         QStringLiteral(
             "工资编号 long key|姓名 text(30)|日期 datetime|支取金额 money|类别 text(50)|备注 text(150)|大写 "
             "text(80)|银行 text(50)|银行帐号 text(50)|票据号码 text(50)|供应商类别 text(15)|工地名称 "
             "text(50)|付款类别 text(6)|结算标志 bit def 0")},
        {QStringLiteral("零星材料入库表"),
         QStringLiteral(
             "ID counter key|编号 text(11)|日期 datetime|品名 text(30)|规格 text(30)|数量 double|单价 "
             "money|金额 money|发票号码 text(30)|经手人 text(30)|制单人 text(30)|付款标志 text(4)|备注 "
             "text(100)|库房编号 integer|姓名 text(50)|单位 text(10)|工地名称 text(50)|计划编号 "
             "text(11)|付款方式 text(12)|银行 text(50)|银行帐号 text(30)|类别2 text(20)")},
        {QStringLiteral("零星材料出库表"),
         QStringLiteral(
             "ID counter key|编号 text(11)|日期 datetime|品名 text(30)|规格 text(30)|数量 double|经手人 "
             "text(30)|制单人 text(30)|进度标志 text(30)|备注 text(100)|工地名称 text(50)|承包商名称 "
             "text(50)|库房编号 integer|单位 text(10)|类别2 text(20)|单价 double|金额 double")},
        {QStringLiteral("零星材料退库表"),
         QStringLiteral("编号 text(11) key|日期 datetime|品名 text(30)|规格 text(30)|数量 double|经手人 "
                        "text(30)|制单人 text(30)|进度标志 text(30)|备注 text(100)|工地名称 "
                        "text(50)|承包商名称 text(50)|库房编号 integer|单位 text(10)|类别2 text(20)")},
        {QStringLiteral("材料入库表"),
         QStringLiteral(
             "ID counter key|编号 text(11)|姓名 text(50)|日期 datetime|品名 text(30)|规格 text(30)|数量 "
             "double|吨位 double|总量 double|备注 text(100)|车牌号 text(20)|付款标志 text(4)|单价 "
             "double|金额 double|单位 text(10)|工地名称 text(50)|计划编号 text(11)|采购人 text(10)|制单人 "
             "text(10)|付款方式 text(12)|银行 text(50)|银行帐号 text(30)|原始单号 text(30)|类别2 text(20)")},
        {QStringLiteral("材料出库表"),
         QStringLiteral(
             "ID counter key|编号 text(11)|日期 datetime|工地名称 text(50)|承包商名称 text(50)|品名 "
             "text(30)|规格 text(30)|数量 double|总量 double|进度标志 text(30)|提货人姓名 text(50)|备注 "
             "text(100)|单位 text(10)|类别2 text(20)|制单人 text(30)|单价 double|金额 double")},
        {QStringLiteral("材料退库表"),
         QStringLiteral("编号 text(11) key|日期 datetime|工地名称 text(50)|承包商名称 text(50)|品名 "
                        "text(30)|规格 text(30)|数量 double|总量 double|进度标志 text(30)|提货人姓名 "
                        "text(50)|备注 text(100)|单位 text(10)|类别2 text(20)")},
        {QStringLiteral("租赁明细表"),
         QStringLiteral("ID counter key|编号 text(11)|日期 datetime|业务类型 text(4)|姓名 text(50)|品名 "
                        "text(30)|规格 text(30)|单位 text(10)|数量 integer|总量 double|日租金 double|天数 "
                        "integer|总额 double|工地名称 text(50)|结算标志 integer def 0|结算日期 datetime|备注 "
                        "text(100)|经办人 text(20)|制单人 text(20)|类别2 text(20)")},
        {QStringLiteral("借用表"),
         QStringLiteral(
             "编号 text(11) key|日期 datetime|品名 text(30)|规格 text(30)|数量 double|经手人 text(30)|制单人 "
             "text(30)|归还标志 text(10)|备注 text(100)|工地名称 text(50)|承包商名称 text(50)|库房编号 "
             "integer|归还人 text(30)|归还日期 datetime|已还数量 double|单位 text(10)|类别2 text(20)")},
        {QStringLiteral("员工表"),
         QStringLiteral(
             "编号 text(11) key|姓名 text(30)|身份证 text(25)|工种 text(30)|电话 text(30)|住址 "
             "text(100)|到岗日期 datetime|工资类型 text(10)|基本工资 double|欠款金额 money|备注 text(60)")},
        {QStringLiteral("其它支出表"),
         QStringLiteral("编号 integer key|事由 text(150)|日期 datetime|费用 money|工地名称 text(50)|项目 "
                        "text(30)|付款方式 text(12)|银行 text(50)|银行帐号 text(30)|经办人 text(30)")},
        {QStringLiteral("入帐表"),
         QStringLiteral("编号 integer key|日期 datetime|金额 money|备注 text(150)|工地名称 text(50)|项目 "
                        "text(20)|收款方式 text(12)|银行 text(50)|银行帐号 text(30)|经办人 text(30)")},
        {QStringLiteral("员工考核表"),
         QStringLiteral("编号 integer key|姓名 text(30)|工种 text(50)|日期 datetime|大工人数 long|小工人数 "
                        "long|工地名称 text(50)")},
        {QStringLiteral("用户表"),
         QStringLiteral(
             "PersonID text(15) key|PersonName text(15)|PersonPassword text(128)|GroupID text(100)")},
        {QStringLiteral("部门表"),
         QStringLiteral("GroupID text(15) key|GroupName text(30)|FunctionList text(255)")},
        {QStringLiteral("系统功能表"),
         QStringLiteral("FunctionID integer key|FunctionName text(50)|FunctionList text(100)")},
        {QStringLiteral("直观表"),
         QStringLiteral(
             "层数 integer key|钢材 double|木材 double|水泥 double|黄砂 double|石子 double|红砖 double")},
        {QStringLiteral("运力工具表"), QStringLiteral("编号 integer key|运力工具 text(15)")},
        {QStringLiteral("运力明细表"),
         QStringLiteral("编号 integer key|姓名 text(50)|日期 datetime|始发地 text(60)|目的地 text(60)|数量 "
                        "double|运力工具 text(15)|备注 text(150)|工地名称 text(50)|单价 double|金额 "
                        "double|付款标志 bit")},
        {QStringLiteral("材料品名表"),
         QStringLiteral("编号 integer key|类别 text(20)|品名 text(30)|类别2 text(20)")},
        {QStringLiteral("材料规格表"),
         QStringLiteral("编号 integer key|类别 text(20)|品名 text(30)|规格 text(30)|单位 text(10)|数量 "
                        "double|库房编号 integer|单位平均价格 double|类别2 text(20)")},
        {QStringLiteral("库房信息表"), QStringLiteral("编号 integer key|名称 text(20)")},
        {QStringLiteral("材料库存信息表"),
         QStringLiteral("编号 integer|类别 text(15)|品名 text(30)|规格 text(20)|数量 double|库房 text(30)")},
        {QStringLiteral("工种"), QStringLiteral("编号 integer key|名称 text(30)")},
        {QStringLiteral("工地名称"),
         QStringLiteral("工地编号 integer|工地名称 text(50)|楼层 integer|结构 text(50)|建筑面积 "
                        "double|项目地址 text(50)|开始日期 datetime|竣工日期 datetime|材料费预算 "
                        "double|人工费预算 double|机械费预算 double|其它费预算 double|预算金额 double")},
        {QStringLiteral("承包商"), QStringLiteral("工地编号 integer|承包商编号 integer|承包商名称 text(50)")},
        {QStringLiteral("提货人"),
         QStringLiteral("工地编号 integer|承包商编号 integer|提货人编号 integer|提货人姓名 text(50)")},
        {QStringLiteral("分包商"),
         QStringLiteral(
             "编号 text(11) key|分包商名称 text(50)|电话 text(30)|地址 text(50)|付款限额 integer|银行 "
             "text(50)|帐号 text(30)|备注 text(100)|法人代表 text(10)|法人职务 text(10)|邮政编号 text(10)")},
        {QStringLiteral("合同表"),
         QStringLiteral("编号 text(20) key|合同名称 text(25)|工程名称 text(50)|甲方编号 text(6)|乙方编号 "
                        "text(6)|分包项目 text(30)|工程概述 text(100)|施工地址 text(50)|总量 double|单价 "
                        "double|合同金额 double|开始时间 datetime|结束时间 datetime|签订日期 datetime|备注 "
                        "text(250)|质保金 double|结算标志 bit|付款限额 integer")},
        {QStringLiteral("项目表"),
         QStringLiteral("编号 text(5) key|项目名称 text(30)|计量单位 text(10)|成本单价 double")},
        {QStringLiteral("合同索赔表"),
         QStringLiteral("合同编号 text(20) key|机器编号 integer key|项目编号 text(5)|数量 double|金额 "
                        "double|登记日期 datetime|项目经理 text(10)|工地名称 text(50)|备注 text(100)")},
        {QStringLiteral("合同变更表"),
         QStringLiteral("合同编号 text(20) key|机器编号 integer key|变更内容 text(50)|变更性质 text(10)|数量 "
                        "double|单位 text(10)|单价 double|金额 double|登记日期 datetime|项目经理 "
                        "text(10)|工地名称 text(50)|备注 text(100)")},
        {QStringLiteral("合同奖励表"),
         QStringLiteral("合同编号 text(20) key|机器编号 integer key|奖励原因 text(80)|金额 double|登记日期 "
                        "datetime|项目经理 text(10)|工地名称 text(50)|备注 text(100)")},
        {QStringLiteral("合同付款表"),
         QStringLiteral("合同编号 text(20) key|机器编号 integer key|姓名 text(50)|付款方式 text(10)|金额 "
                        "double|大写 text(40)|银行 text(50)|银行帐号 text(30)|票据编号 text(30)|发生日期 "
                        "datetime|工地名称 text(50)|备注 text(50)")},
        {QStringLiteral("合同结算表"),
         QStringLiteral("合同编号 text(20) key|姓名 text(50)|合同金额 double|质保金 double|合同变更增项金额 "
                        "double|合同变更减项金额 double|合同索赔金额 double|合同奖励金额 double|合同付款金额 "
                        "double|合同结算金额 double|备注 text(100)|结算日期 datetime|结算状态 "
                        "text(20)|工地名称 text(50)|大写 text(80)")},
        {QStringLiteral("采购计划表"),
         QStringLiteral("编号 text(11) key|日期 datetime|工地名称 text(50)|计划名称 text(30)|物资类别 "
                        "text(20)|序号 integer key|品名 text(30)|规格 text(30)|单位 text(10)|数量 "
                        "double|计划单价 double|计划金额 double|到货数量 double|未到货数量 double|备注 "
                        "text(100)|计划人 text(15)|完成标志 text(2)|类别2 text(20)")},
        {QStringLiteral("流程表"), QStringLiteral("编号 counter key|流程名称 text(30)|流程标志 byte")},
        {QStringLiteral("综合项目表"), QStringLiteral("编号 integer key|类别 text(20)|名称 text(30)")},
        {QStringLiteral("固定资产管理表"),
         QStringLiteral("编号 text(11) key|日期 datetime|票据号码 text(30)|资产名称 text(30)|规格 "
                        "text(30)|供应商名称 text(50)|单位 text(10)|数量 double|单价 double|金额 "
                        "double|付款标志 text(10)|付款方式 text(10)|已提折旧 double|备注 text(100)|状态 "
                        "integer|银行 text(50)|银行帐号 text(30)|工地名称 text(50)")},
        {QStringLiteral("固定资产折旧表"),
         QStringLiteral("编号 text(11) key|工地名称 text(50)|资产编号 text(30)|资产名称 text(30)|规格 "
                        "text(30)|单位 text(10)|数量 double|日折旧额 double|进场日期 datetime|出场日期 "
                        "datetime|折旧额 double|备注 text(100)")},
        {QStringLiteral("借款表"),
         QStringLiteral("编号 text(11) key|日期 datetime|借款类别 text(10)|借款人 text(30)|借款金额 "
                        "double|大写 text(30)|借款方式 text(10)|经办人 text(10)|工地名称 text(50)|备注 "
                        "text(100)|标志 bit|银行 text(30)|银行帐号 text(30)")},
        {QStringLiteral("还款表"),
         QStringLiteral("编号 text(11) key|日期 datetime|还款类别 text(10)|还款人 text(30)|还款金额 "
                        "double|大写 text(30)|还款方式 text(10)|经办人 text(10)|工地名称 text(50)|备注 "
                        "text(100)|银行 text(50)|银行帐号 text(30)")},
        {QStringLiteral("期初金额表"), QStringLiteral("现金余额 double|存款余额 double|工地名称 text(50)")},
        {QStringLiteral("资金流水表"),
         QStringLiteral("日期 datetime|摘要 text(50)|借方金额 double|贷方金额 double|交易方式 "
                        "text(10)|单据编号 text(30)|银行帐号 text(25)|工地名称 text(50)")},
        {QStringLiteral("银行帐户"),
         QStringLiteral("编号 text(10)|帐户 text(30)|开户行 text(50)|帐户余额 double")},
        {QStringLiteral("银行存款表"),
         QStringLiteral("编号 text(13) key|类别 text(8)|金额 double|日期 datetime|银行帐号 text(30)|银行名称 "
                        "text(50)|备注1 text(30)|备注 text(50)|工地名称 text(50)")},
        {QStringLiteral("工程进度表"), QStringLiteral("工地编号 integer|进度编号 integer|进度标志 text(30)")},
        {QStringLiteral("材料报损表"),
         QStringLiteral(
             "编号 text(11)|日期 datetime|工地名称 text(50)|类别 text(20)|品名 text(30)|规格 text(30)|单位 "
             "text(10)|数量 double|单价 double|金额 double|报损人 text(20)|备注 text(50)")},
        {QStringLiteral("盘点表"),
         QStringLiteral(
             "编号 text(11)|日期 datetime|类别 text(20)|品名 text(30)|规格 text(30)|单位 text(10)|原数量 "
             "double|现数量 double|盘点人 text(20)|制单人 text(10)|备注 text(50)")},
        {QStringLiteral("大材直进直出表"),
         QStringLiteral(
             "ID counter key|编号 text(12)|姓名 text(50)|日期 datetime|品名 text(30)|规格 text(30)|数量 "
             "double|吨位 double|总量 double|备注 text(100)|车牌号 text(20)|付款标志 text(4)|单价 "
             "double|金额 double|单位 text(10)|工地名称 text(50)|计划编号 text(11)|采购人 text(20)|制单人 "
             "text(20)|付款方式 text(12)|银行 text(50)|银行帐号 text(30)|施工单位 text(50)|领料人 "
             "text(20)|进度标志 text(30)|类别2 text(20)|原始单号 text(30)")},
        {QStringLiteral("零星材料直进直出表"),
         QStringLiteral(
             "ID counter key|编号 text(12)|日期 datetime|品名 text(30)|规格 text(30)|数量 double|单价 "
             "money|金额 money|发票号码 text(30)|经手人 text(20)|制单人 text(20)|付款标志 text(4)|备注 "
             "text(100)|库房编号 integer|姓名 text(50)|单位 text(10)|工地名称 text(50)|计划编号 "
             "text(11)|付款方式 text(12)|银行 text(30)|银行帐号 text(30)|施工单位 text(50)|领料人 "
             "text(20)|进度标志 text(30)|类别2 text(20)")},
        {QStringLiteral("供应商结算表"),
         QStringLiteral("编号 text(12)|合同编号 text(20)|工地名称 text(50)|类别 text(15)|姓名 "
                        "text(50)|入库未付款金额 money|已付款金额 money|结算金额 money|付款方式 "
                        "text(12)|银行 text(30)|银行帐号 text(30)|备注 text(30)|结算日期 datetime")},
        {QStringLiteral("员工考勤表"),
         QStringLiteral("日期 datetime|工地名称 text(50)|部门 text(20)|姓名 text(30)|出勤 double|事假 "
                        "double|病假 double|加班 double|年 integer|月 integer|日 integer")},
        {QStringLiteral("施工日志表"),
         QStringLiteral("工地名称 text(50)|日期 datetime|年 text(4)|月 text(2)|日 text(2)|星期 "
                        "text(2)|白天天气 text(15)|夜间天气 text(15)|白天风力 text(15)|夜间风力 "
                        "text(15)|白天最高气温 text(5)|白天最低气温 text(5)|夜间最高气温 "
                        "text(5)|夜间最低气温 text(5)|白天备注 text(30)|夜间备注 text(30)|生产记录 "
                        "memo|技术安全记录 memo|材料进场记录 memo|工程负责人 text(15)|记录人 text(15)")},
        {QStringLiteral("员工工资结算表"),
         QStringLiteral(
             "编号 text(12)|工地名称 text(50)|部门 text(30)|姓名 text(30)|基本工资 double|欠款金额 "
             "double|出勤天数 double|应付金额 double|已付金额 double|结算扣款 double|结算奖励 "
             "double|结算金额 double|大写 text(50)|付款方式 text(10)|银行 text(50)|银行帐号 "
             "text(30)|票据号码 text(20)|备注 text(60)|结算日期 datetime|经办人 text(20)")},
        {QStringLiteral("设备租赁表"),
         QStringLiteral(
             "ID counter key|编号 text(15)|日期 datetime|工地名称 text(50)|供应商名称 text(50)|付款标志 "
             "text(6)|付款方式 text(10)|银行 text(50)|银行账号 text(30)|经办人 text(20)|制单人 text(20)|备注 "
             "text(100)|设备名称 text(30)|规格 text(20)|单位 text(10)|数量 double|计价方式 text(10)|单价 "
             "double|计价数量 double|起租日期 datetime|结束日期 datetime|金额 double")},
        {QStringLiteral("罚款表"),
         QStringLiteral("编号 text(15) key|工地名称 text(50)|部门 text(50)|姓名 text(30)|备注 text(100)|金额 "
                        "double|大写 text(30)|付款方式 text(30)|日期 datetime|经办人 text(20)")},
        {QStringLiteral("功能操作密码表"),
         QStringLiteral("ID counter key|操作功能 text(50)|操作密码 text(128)|备注 text(30)")},
    };
    return t;
}

// One parsed column of the notation. The type is kept as the notation's word and not as the SQLite
// type, because several words share one SQLite type and differ only in the rules tested.
struct Col {
    QString name;
    QString type;  // text, memo, integer, long, byte, double, money, datetime, bit, counter
    int width = 0; // text only
    // Several marked columns form one composite key, in the order in which they are listed.
    bool key = false;
    // Empty when the notation gives no default; columns() then still expects 0 for a bit.
    QString def;
};

// Splits the notation at | and parses each part. "编号 text(11) key" gives type text, width 11 and
// key set; "核算标志 byte def 1" gives type byte, width 0, no key and the default 1.
QList<Col> expectedColumnsOf(const ExpectedTable& t) {
    // The captures are 1 the name, 2 the type with its width, 3 the width alone, 4 the key mark
    // and 5 the default. A name may hold no space, and key must stand before def.
    static const QRegularExpression re(
        QStringLiteral("^(\\S+) (text\\((\\d+)\\)|[a-z]+)( key)?(?: def (\\S+))?$"));
    QList<Col> out;
    for (const QString& grade : t.columns.split(QLatin1Char('|'))) {
        const auto m = re.match(grade);
        // A mistyped entry ends the whole run, since a column skipped here would silently go
        // untested everywhere.
        if (!m.hasMatch()) qFatal("bad expected column: %s", qPrintable(grade));
        Col c;
        c.name = m.captured(1);
        // Capture 2 reads text(30) for a text column, so a captured width is the sign to store the
        // bare word text instead.
        c.type = m.captured(3).isEmpty() ? m.captured(2) : QStringLiteral("text");
        // The empty capture of the other types converts to 0.
        c.width = m.captured(3).toInt();
        c.key = !m.captured(4).isEmpty();
        c.def = m.captured(5);
        out << c;
    }
    return out;
}

// Quotes a name as an SQL identifier. A double quote inside the name is not doubled, which the
// names in the list do not need.
QString q(const QString& id) {
    return QLatin1Char('"') + id + QLatin1Char('"');
}

// An insert giving the table's key columns a value (but `omit`) and the listed columns
// theirs, so that only the column under test decides whether the row is accepted.
bool insertRow(const ExpectedTable& t, const QMap<QString, QVariant>& values, QString* error = nullptr,
               const QString& omit = {}) {
    // Names and values are added in step, so that each ? meets the value of its own column.
    QStringList names;
    QVariantList params;
    for (const Col& c : expectedColumnsOf(t)) {
        // A listed value takes the place of the filler, for a key column too, which lets
        // textColumns test text keys with values of its own.
        if (values.contains(c.name)) {
            names << q(c.name);
            params << values.value(c.name);
        } else if (c.key && c.name != omit) {
            names << q(c.name);
            // The filler is the same on each call, so a second insert into a keyed table clashes
            // unless the first was undone; keysAreRequiredAndUnique relies on that.
            params << (c.type == QLatin1String("text") ? QVariant(QStringLiteral("k")) : QVariant(1));
        }
    }
    // With no key and no listed value there is no column to name, and SQL does not allow an empty
    // column list; DEFAULT VALUES still adds a row.
    QString sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(q(t.name));
    if (!names.isEmpty())
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(q(t.name), names.join(QStringLiteral(", ")),
                       QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    // The result tells whether the database took the row, so callers can test for acceptance as
    // well as refusal.
    return Sql::exec(sql, params, error);
}

// Inside the test's transaction: the seeded rows out of the way of the keys tried.
void emptyAll() {
    // A failing QVERIFY returns from this helper only: the test is marked as failed, but its
    // caller goes on.
    for (const auto& t : expectedTables())
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM %1").arg(q(t.name))));
}

// Runs one attempt inside a savepoint of the test's transaction and undoes it.
template <typename F> void attempt(F f) {
    // Nothing commits this savepoint, so leaving the function undoes what f wrote and frees the
    // filler keys for the next attempt. It must be created before f runs.
    Transaction sp;
    f();
}

// Writes `written` into each non-key column of these types, by insert and by update, and hands
// `check` the select of the stored value after each; answers how many columns were written.
template <typename Check>
int writeEachColumn(const QStringList& types, const QVariant& written, Check check,
                    const QStringList& skipTables = {}) {
    // Counts the columns tried, so that a caller can tell a run that tested its columns from one
    // in which no type name matched.
    int checked = 0;
    for (const auto& t : expectedTables()) {
        if (skipTables.contains(t.name)) continue;
        for (const Col& c : expectedColumnsOf(t)) {
            if (c.key || !types.contains(c.type)) continue;
            // There is no WHERE because the table holds just the one row inserted by the attempt;
            // this needs the tables emptied beforehand.
            const QString read = QStringLiteral("SELECT %1 FROM %2").arg(q(c.name), q(t.name));
            attempt([&] {
                QVERIFY(insertRow(t, {{c.name, written}}));
                check(read);
                // Overwrites the inserted value, so that the second check can succeed only through
                // what the following update stores.
                QVERIFY(Sql::exec(QStringLiteral("UPDATE %1 SET %2 = 0").arg(q(t.name), q(c.name))));
                QVERIFY(
                    Sql::exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(q(t.name), q(c.name)), {written}));
                check(read);
            });
            // Stands outside the attempt, so a column counts even if a check inside it returned
            // early.
            ++checked;
        }
    }
    return checked;
}

} // namespace

// Several tests write without a transaction, and 员工表 receives yg001 in one and YG001 in another.
// They do not disturb each other only because each test starts with a CoreEnv of its own.
class TstSchema : public QObject {
    Q_OBJECT

private slots:
    void tablesInCreationOrder() {
        CoreEnv env;
        QStringList created;
        // SQLite adds a row to sqlite_master as each object is created, so ordering by rowid gives
        // the order of creation.
        QSqlQuery r =
            Sql::query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
        while (r.next())
            created << r.value(0).toString();
        QStringList expected;
        for (const auto& t : expectedTables())
            expected << t.name;
        // Guards the list itself: a table removed from both the list and the schema would
        // otherwise go unnoticed.
        QCOMPARE(expected.size(), 62);
        QStringList ours = created;
        // SQLite makes sqlite_sequence itself for AUTOINCREMENT columns. The next two tables are
        // also present in the database but not in the list, so they are taken out before the
        // comparison.
        ours.removeAll(QStringLiteral("sqlite_sequence"));
        ours.removeAll(QStringLiteral("系统数据库密钥"));
        ours.removeAll(QStringLiteral("入库前均价"));
        QCOMPARE(ours, expected);
    }

    void columns_data() {
        // Each row carries an index rather than the table itself, which needs no meta-type for
        // ExpectedTable, and is named after the table so that a failure shows which one it is.
        QTest::addColumn<int>("index");
        for (int i = 0; i < expectedTables().size(); ++i)
            QTest::newRow(qPrintable(expectedTables().at(i).name)) << i;
    }

    void columns() {
        QFETCH(int, index);
        CoreEnv env;
        const ExpectedTable& t = expectedTables().at(index);
        const QList<Col> cols = expectedColumnsOf(t);

        // The result is read by position: 1 is the name, 2 the declared type, 3 the NOT NULL flag,
        // 4 the default and 5 the place in the primary key, with 0 for a column outside it.
        QSqlQuery info = Sql::query(QStringLiteral("PRAGMA table_info(%1)").arg(q(t.name)));
        int pkSeen = 0;
        int i = 0;
        while (info.next()) {
            // Must come before cols.at(i), which may not be called past the end of the list.
            QVERIFY2(i < cols.size(), qPrintable(QStringLiteral("extra column ") + info.value(1).toString()));
            const Col& c = cols.at(i);
            QCOMPARE(info.value(1).toString(), c.name);

            QString type;
            // Ten notation types map to four declared ones. A whole-number key must be declared
            // INT, because a sole primary key declared INTEGER becomes an alias of the rowid in
            // SQLite and fills itself when left out. A counter wants just that, so it stays
            // INTEGER.
            if (c.type == QLatin1String("text") || c.type == QLatin1String("memo") ||
                c.type == QLatin1String("datetime"))
                type = QStringLiteral("TEXT");
            else if (c.type == QLatin1String("double") || c.type == QLatin1String("money"))
                type = QStringLiteral("REAL");
            else if (c.key && c.type != QLatin1String("counter"))
                type = QStringLiteral("INT"); // a key that is not the rowid
            else
                type = QStringLiteral("INTEGER");
            QCOMPARE(info.value(2).toString(), type);

            // SQLite lets an ordinary primary key hold NULL unless the column says NOT NULL, so
            // the keys have to declare it. A counter is exempt, as SQLite supplies its value.
            const bool notNull =
                c.type == QLatin1String("bit") || (c.key && c.type != QLatin1String("counter"));
            QCOMPARE(info.value(3).toInt() != 0, notNull);

            QString def = c.def;
            // A bit column without a written default is still expected to declare 0, like 付款标志 in
            // 运力明细表.
            if (c.type == QLatin1String("bit") && def.isEmpty()) def = QStringLiteral("0");
            QCOMPARE(Sql::text(info.value(4)), def);

            const bool key = c.key || c.type == QLatin1String("counter");
            // Key places must count up in column order: 材料价格表 reports 1 for 编号, 2 for 供应商编号 and 0
            // for the rest.
            if (key)
                QCOMPARE(info.value(5).toInt(), ++pkSeen);
            else
                QCOMPARE(info.value(5).toInt(), 0);
            ++i;
        }
        // Catches missing columns at the end of a table, and also a missing table, for which
        // table_info returns no rows.
        QCOMPARE(i, cols.size());
    }

    // Jet's text rules: a width counted in characters, a longer value refused, and
    // comparisons without regard to case.
    void textColumns() {
        CoreEnv env;
        // Opened before emptyAll so that the deletes belong to it, and declared after CoreEnv so
        // that it ends first.
        Transaction tx;
        emptyAll();
        int checked = 0;
        for (const auto& t : expectedTables()) {
            for (const Col& c : expectedColumnsOf(t)) {
                if (c.type == QLatin1String("memo")) {
                    // A memo has no width, so 20000 characters must be accepted. It is not counted
                    // in the total below.
                    attempt([&] { QVERIFY(insertRow(t, {{c.name, QString(20000, QChar(0x6750))}})); });
                    continue;
                }
                if (c.type != QLatin1String("text")) continue;
                // Exactly as long as the width allows: for text(10), nine Chinese characters and
                // an a. Each of the nine takes three bytes in UTF-8, 28 bytes in all, so a limit
                // counted in bytes would wrongly refuse the value.
                const QString fits = QString(c.width - 1, QChar(0x6750)) + QLatin1Char('a');
                // Differs from the stored text only in the case of its last letter. That letter is
                // ASCII because SQLite's built-in NOCASE comparison folds only ASCII letters.
                const QString upper = QString(c.width - 1, QChar(0x6750)) + QLatin1Char('A');
                attempt([&] {
                    QString err;
                    QVERIFY2(insertRow(t, {{c.name, fits}}, &err),
                             qPrintable(t.name + QLatin1Char('.') + c.name + err));
                    // Finding the row by the upper-case form shows that the column itself compares
                    // without case, since the query names no collation.
                    QCOMPARE(
                        Sql::scalar(
                            QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(q(t.name), q(c.name)),
                            {upper})
                            .toInt(),
                        1);
                });
                // One character too many, eleven for text(10), must make the insert fail; a value
                // cut to fit would be accepted and fail the test.
                attempt([&] {
                    QVERIFY2(!insertRow(t, {{c.name, fits + QLatin1Char('b')}}),
                             qPrintable(t.name + QLatin1Char('.') + c.name));
                });
                ++checked;
            }
        }
        // Pins the number of text columns, so that a mistake in the type test above cannot quietly
        // skip some of them.
        QCOMPARE(checked, 439);
    }

    void keysAreRequiredAndUnique() {
        CoreEnv env;
        Transaction tx;
        emptyAll();
        for (const auto& t : expectedTables()) {
            const QList<Col> cols = expectedColumnsOf(t);
            QList<Col> keys;
            for (const Col& c : cols)
                if (c.key) keys << c;
            // Each key column is left out in turn while the others get their filler, so in a
            // composite key a refusal points to that one column. Counters are passed over because
            // SQLite fills them.
            for (const Col& k : keys)
                if (k.type != QLatin1String("counter"))
                    attempt([&] {
                        QVERIFY2(!insertRow(t, {}, nullptr, k.name),
                                 qPrintable(t.name + QStringLiteral(" accepts a row without ") + k.name));
                    });
            // Tables without a key, such as 工地名称, may hold equal rows and are not tried.
            if (!keys.isEmpty()) {
                attempt([&] {
                    // The first insert must succeed, or the refusal of the second would prove
                    // nothing. Both use the same filler, k or 1, in all key columns.
                    QVERIFY(insertRow(t, {}));
                    QVERIFY2(!insertRow(t, {}), qPrintable(t.name + QStringLiteral(" accepts a key twice")));
                });
            }
        }
    }

    void textKeyIgnoresCase() {
        CoreEnv env;
        // The column comparison applies to the key's uniqueness as well, so yg001 and YG001 are
        // one key.
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 员工表 (编号, 姓名) VALUES ('yg001', '甲')")));
        QVERIFY(!Sql::exec(QStringLiteral("INSERT INTO 员工表 (编号, 姓名) VALUES ('YG001', '乙')")));
    }

    void counterNeverReusesANumber() {
        CoreEnv env;
        // The three rows may share one 编号 because the key of this table is ID, which counts 1, 2,
        // 3.
        for (int i = 0; i < 3; ++i)
            QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 材料入库表 (编号) VALUES ('DR140701001')")));
        // Removes the highest ID. A plain rowid takes the current maximum plus one and would hand
        // out 3 again, whereas AUTOINCREMENT remembers the highest number ever used and goes on to
        // 4.
        QVERIFY(Sql::exec(QStringLiteral("DELETE FROM 材料入库表 WHERE ID = 3")));
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 材料入库表 (编号) VALUES ('DR140701002')")));
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT max(ID) FROM 材料入库表")).toInt(), 4);
    }

    void yesNoIsNeverEmpty() {
        CoreEnv env;
        Transaction tx;
        emptyAll();
        int checked = 0;
        for (const auto& t : expectedTables()) {
            for (const Col& c : expectedColumnsOf(t)) {
                if (c.type != QLatin1String("bit")) continue;
                const QString read = QStringLiteral("SELECT %1 FROM %2").arg(q(c.name), q(t.name));
                attempt([&] {
                    // The column is not named in this insert, so the 0 comes from its default.
                    QVERIFY(insertRow(t, {}));
                    QCOMPARE(Sql::scalar(read).toInt(), 0);
                    // A null QVariant also converts to 0, so the comparison before this line could
                    // not tell an empty value from a stored 0.
                    QVERIFY(!Sql::scalar(read).isNull());
                    // The update must succeed and leave 0 behind, although the column is declared
                    // NOT NULL; a refusal would fail here too.
                    QVERIFY(Sql::exec(QStringLiteral("UPDATE %1 SET %2 = NULL").arg(q(t.name), q(c.name))));
                    QCOMPARE(Sql::scalar(read).toInt(), 0);
                    QVERIFY(!Sql::scalar(read).isNull());
                    QVERIFY(
                        Sql::exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(q(t.name), q(c.name)), {true}));
                    QCOMPARE(Sql::scalar(read).toInt(), 1);
                });
                attempt([&] {
                    // An unset QVariant is bound as NULL. As the column is named, its default does
                    // not apply, so this is a different case from the insert without it.
                    QVERIFY(insertRow(t, {{c.name, QVariant()}}));
                    QCOMPARE(Sql::scalar(read).toInt(), 0);
                    QVERIFY(!Sql::scalar(read).isNull());
                });
                ++checked;
            }
        }
        QCOMPARE(checked, 4);
    }

    void defaults() {
        CoreEnv env;
        // Leaves 核算标志 out, so the 1 read back is its default.
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称) VALUES (1, '甲')")));
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT 核算标志 FROM 原材料供应商")).toInt(), 1);
        QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 租赁明细表 (编号) VALUES ('ZL140701001')")));
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT 结算标志 FROM 租赁明细表")).toInt(), 0);
        // A byte holds 0 to 255, so 256 and -1 lie just outside its two ends and must be refused.
        QVERIFY(!Sql::exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 核算标志) VALUES (2, 256)")));
        QVERIFY(!Sql::exec(QStringLiteral("INSERT INTO 流程表 (流程名称, 流程标志) VALUES ('x', -1)")));
    }

    void moneyKeepsFourDecimals_data() {
        QTest::addColumn<double>("written");
        QTest::addColumn<double>("stored");
        QTest::newRow("0.0001 kept") << 0.0001 << 0.0001;
        QTest::newRow("0.00001 dropped") << 0.00001 << 0.0;
        // In units of the fourth decimal this is 12345.6, which rounds to 12346 and so to 1.2346.
        QTest::newRow("rounded up") << 1.23456 << 1.2346;
        // The value lies on a half, 20000.5 units below zero, and goes away from zero to -2.0001.
        // Integer columns treat halves differently and go to the even number.
        QTest::newRow("negative") << -2.00005 << -2.0001;
        QTest::newRow("whole") << 1234567.0 << 1234567.0;
    }

    void moneyKeepsFourDecimals() {
        QFETCH(double, written);
        QFETCH(double, stored);
        CoreEnv env;
        Transaction tx;
        emptyAll();
        // Goes through insert and update alike, so rounding that worked for only one of them would
        // fail.
        const int checked = writeEachColumn({QStringLiteral("money")}, written, [&](const QString& read) {
            QCOMPARE(Sql::scalar(read).toDouble(), stored);
        });
        // The number of money columns in the list; the count keeps a renamed type from turning
        // this test into an empty one.
        QCOMPARE(checked, 13);
        // Doubles are not money: they keep what they are given.
        attempt([&] {
            // 单价 is a double in this table but money in 零星材料入库表, where the same 0.00001 would be
            // stored as 0.
            QVERIFY(Sql::exec(QStringLiteral("INSERT INTO 材料入库表 (单价) VALUES (?)"), {0.00001}));
            QCOMPARE(Sql::scalar(QStringLiteral("SELECT 单价 FROM 材料入库表")).toDouble(), 0.00001);
        });
    }

    // A fraction written into an integer column is stored as a whole number, half to even.
    void integersHoldWholeNumbers_data() {
        QTest::addColumn<double>("written");
        QTest::addColumn<qlonglong>("stored");
        // 2.5 and 3.5 both lie halfway, yet one goes down to 2 and the other up to 4, which tells
        // half to even from always rounding up.
        QTest::newRow("half down to even") << 2.5 << 2LL;
        QTest::newRow("half up to even") << 3.5 << 4LL;
        QTest::newRow("nearest") << 6.6 << 7LL;
        QTest::newRow("whole") << 9.0 << 9LL;
    }

    void integersHoldWholeNumbers() {
        QFETCH(double, written);
        QFETCH(qlonglong, stored);
        CoreEnv env;
        Transaction tx;
        emptyAll();
        // 直观表 is made again by the usage chart with columns of its own.
        const int checked = writeEachColumn(
            {QStringLiteral("integer"), QStringLiteral("long"), QStringLiteral("byte")}, written,
            [&](const QString& read) {
                // Read once, so that the value and its storage type are checked on the same
                // result.
                const QVariant v = Sql::scalar(read);
                QCOMPARE(v.toLongLong(), stored);
                QCOMPARE(v.typeId(), int(QMetaType::LongLong)); // stored as an integer, not 2.0
            },
            {QStringLiteral("直观表")});
        // The total is not pinned here, but at least one column must have been tried.
        QVERIFY(checked > 0);
        attempt([&] {
            // 数量 is an integer and 总量 a double in the same row: -2.5 becomes -2, the even
            // neighbour, while 2.5 stays as it is.
            QVERIFY(Sql::exec(
                QStringLiteral("INSERT INTO 租赁明细表 (编号, 数量, 总量) VALUES ('ZL140701001', ?, ?)"),
                {-2.5, 2.5}));
            QCOMPARE(Sql::scalar(QStringLiteral("SELECT 数量 FROM 租赁明细表")).toLongLong(), -2LL);
            QCOMPARE(Sql::scalar(QStringLiteral("SELECT 总量 FROM 租赁明细表")).toDouble(), 2.5);
        });
    }

    void moneyRoundingLeavesOtherColumnsAndCounts() {
        CoreEnv env;
        // 欠款金额 is money and is stored as 1, while 基本工资 is a double and keeps its 0.00001.
        QVERIFY(Sql::exec(QStringLiteral(
            "INSERT INTO 员工表 (编号, 姓名, 欠款金额, 基本工资) VALUES ('YG001', '甲', 1.00004, 0.00001)")));
        // The sum 1 + 0.12345 is 1.12345, which is rounded to 1.1235. This covers a value computed
        // inside SQL, not only one that is bound.
        QVERIFY(Sql::exec(
            QStringLiteral("UPDATE 员工表 SET 欠款金额 = 欠款金额 + 0.12345 WHERE 编号 = 'YG001'")));
        // Rounding must not show in the count: one row was updated, so one change is reported. The
        // count has to be read before another write replaces it.
        QCOMPARE(Sql::changes(), 1);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT 欠款金额 FROM 员工表")).toDouble(), 1.1235);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT 基本工资 FROM 员工表")).toDouble(), 0.00001);
        // A text is not a number and stays as written, never turned into 0.
        QVERIFY(Sql::exec(QStringLiteral("UPDATE 员工表 SET 欠款金额 = 'abc'")));
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT 欠款金额 FROM 员工表")).toString(),
                 QStringLiteral("abc"));
    }

    void views_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("columns");
        const QString priced = QStringLiteral("工地名称,品名,规格,单位,类别2,dj,zl,je,日期");
        // The return tables have no 单价 or 金额, so their views lack the average price dj and the
        // amount je.
        const QString returns = QStringLiteral("工地名称,品名,规格,单位,类别2,zl,日期");
        for (const char* v : {"大材入库视图", "大材出库视图", "大材直进直出视图", "零星材料入库视图",
                              "零星材料出库视图", "零星材料直进直出视图"})
            QTest::newRow(v) << QString::fromUtf8(v) << priced;
        for (const char* v : {"大材退库视图", "零星材料退库视图"})
            QTest::newRow(v) << QString::fromUtf8(v) << returns;
    }

    void views() {
        QFETCH(QString, view);
        QFETCH(QString, columns);
        CoreEnv env;
        QStringList got;
        // table_info answers for views as well and lists their columns in the order of the select.
        QSqlQuery info = Sql::query(QStringLiteral("PRAGMA table_info(%1)").arg(q(view)));
        while (info.next())
            got << info.value(1).toString();
        QCOMPARE(got.join(QLatin1Char(',')), columns);
        // Six priced views and two for returns make eight; a view added without a row above
        // changes this count.
        QCOMPARE(
            Sql::scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view'")).toInt(), 8);
    }

    void viewSumsOneMaterialPerSiteAndDate() {
        CoreEnv env;
        // ID fills itself and 编号 is not a key here, so the rows can leave both out.
        const QString ins = QStringLiteral("INSERT INTO 材料入库表 (工地名称, 品名, 规格, 单位, 日期, 总量, "
                                           "单价, 金额) VALUES ('一号楼', '钢材', 'Φ8mm', '吨', ?, ?, ?, ?)");
        QVERIFY(Sql::exec(ins, {QStringLiteral("2014-07-01"), 2.0, 100.0, 200.0}));
        QVERIFY(Sql::exec(ins, {QStringLiteral("2014-07-01"), 3.0, 200.0, 600.0}));
        QVERIFY(Sql::exec(ins, {QStringLiteral("2014-07-02"), 1.0, 300.0, 300.0}));
        // A row with a quantity but no price: the unset QVariants are stored as NULL.
        QVERIFY(Sql::exec(ins, {QStringLiteral("2014-07-02"), 4.0, QVariant(), QVariant()}));
        QSqlQuery r = Sql::query(QStringLiteral("SELECT 日期, dj, zl, je FROM 大材入库视图 ORDER BY 日期"));
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toString(), QStringLiteral("2014-07-01"));
        // The average is (100 + 200) / 2 = 150; weighted by quantity it would be 800 / 5 = 160.
        QCOMPARE(r.value(1).toDouble(), 150.0); // a plain average of the rows
        QCOMPARE(r.value(2).toDouble(), 5.0);
        QCOMPARE(r.value(3).toDouble(), 800.0);
        QVERIFY(r.next());
        QCOMPARE(r.value(1).toDouble(), 300.0); // an empty price is left out
        // The row without a price still counts towards the quantity, 1 + 4 = 5, while average and
        // amount come from the priced row alone.
        QCOMPARE(r.value(2).toDouble(), 5.0);
        QCOMPARE(r.value(3).toDouble(), 300.0);
        // Four rows on two dates make two groups, so a third row would mean that something other
        // than the date split them.
        QVERIFY(!r.next());
    }

    void viewGroupsWithoutRegardToCase() {
        CoreEnv env;
        const QString ins = QStringLiteral("INSERT INTO 零星材料退库表 (编号, 工地名称, 品名, 规格, 日期, "
                                           "数量) VALUES (?, '一号楼', ?, '20mm', '2014-07-01', ?)");
        // 编号 is the key of this table, so the two rows need different numbers; the spelling of 品名
        // is the difference under test.
        QVERIFY(Sql::exec(ins, {QStringLiteral("LT140701001"), QStringLiteral("PVC管"), 2.0}));
        QVERIFY(Sql::exec(ins, {QStringLiteral("LT140701002"), QStringLiteral("pvc管"), 3.0}));
        // Both spellings fall into one group, whose zl adds up their 数量: 2 + 3 = 5.
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM 零星材料退库视图")).toInt(), 1);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT zl FROM 零星材料退库视图")).toDouble(), 5.0);
    }
};

CORVANE_TEST(TstSchema)
#include "tst_schema.moc"
