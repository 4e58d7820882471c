// The sample workbooks beside the program: users fill them in (or paste their lists into them)
// and import them. Each sheet has the columns its import reads by position and a few rows that
// suit a new database.
#include <xlsxwriter.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// A cell of a sample row: a text, a number, or nothing (an empty column).
struct Cell {
    enum { Empty, Text, Number } type = Empty;
    const char* text = nullptr;
    double number = 0;
    Cell() = default;
    Cell(const char* t) : type(*t ? Text : Empty), text(t) {}
    Cell(double n) : type(Number), number(n) {}
    Cell(int n) : type(Number), number(n) {}
};

using Rows = std::function<void(const std::function<void(std::initializer_list<Cell>)>&)>;

// Writes one workbook of one sheet: bold titles, then the rows the generator hands over.
bool writeBook(const std::string& path, const char* sheetName, std::initializer_list<const char*> titles,
               const Rows& rows) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) {
        std::fprintf(stderr, "cannot create %s\n", path.c_str());
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_col_t c = 0;
    for (const char* title : titles)
        worksheet_write_string(sheet, 0, c++, title, bold);
    worksheet_set_column(sheet, 0, lxw_col_t(titles.size() - 1), 14, nullptr);
    lxw_row_t r = 1;
    rows([&](std::initializer_list<Cell> cells) {
        lxw_col_t col = 0;
        for (const Cell& cell : cells) {
            if (cell.type == Cell::Text) worksheet_write_string(sheet, r, col, cell.text, nullptr);
            if (cell.type == Cell::Number) worksheet_write_number(sheet, r, col, cell.number, nullptr);
            ++col;
        }
        ++r;
    });
    const lxw_error err = workbook_close(book);
    if (err == LXW_NO_ERROR) return true;
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), lxw_strerror(err));
    return false;
}

// The material catalogue: numbers start past the seeded items, and the warehouse column stays
// empty because a new database has no warehouse yet.
bool catalogueBook(const std::string& path) {
    return writeBook(path, "材料库表",
                     {"编号", "类别", "二级类", "品名", "规格", "单位", "库存数量", "库房编号", "平均单价"},
                     [](const auto& row) {
                         row({101, "大材", "砌块", "加气混凝土砌块", "600*240*200", "立方米", 35, "", 265});
                         row({102, "大材", "砖", "页岩多孔砖", "240*115*90", "千块", 12.5, "", 420});
                         row({103, "零星材料", "五金", "铁钉", "2寸", "公斤", 50, "", 6.8});
                         row({104, "零星材料", "五金", "镀锌铁丝", "18#", "公斤", 80, "", 7.2});
                         row({105, "零星材料", "电料", "电线", "BV2.5", "卷", 6, "", 185});
                         row({106, "零星材料", "水料", "PVC排水管", "Φ110", "米", 120, "", 14.5});
                         row({107, "租赁材料", "周转材料", "钢管", "Φ48*3.5", "米", 0, "", 0});
                         row({108, "租赁材料", "周转材料", "扣件", "直角", "只", 0, "", 0});
                     });
}

// The purchase plan's sheet 计划表. The amount is the sheet's own: quantity × price here, but a
// user may round it.
bool planBook(const std::string& path) {
    struct Line {
        const char *subKind, *name, *grade, *unit;
        double quantity, price;
    };
    static const Line lines[] = {
        {"水泥", "水泥", "P.O42.5", "吨", 120, 420},
        {"地材", "黄砂", "中砂", "吨", 300, 85},
        {"地材", "碎石", "5-25", "吨", 260, 78},
        {"钢材", "螺纹钢", "HRB400 Φ16", "吨", 35, 4150},
        {"砌块", "加气混凝土砌块", "600*240*200", "立方米", 80, 265},
    };
    return writeBook(
        path, "计划表", {"序号", "二级类别", "品名", "规格", "单位", "计划数量", "单价", "金额"},
        [](const auto& row) {
            int no = 0;
            for (const Line& l : lines)
                row({++no, l.subKind, l.name, l.grade, l.unit, l.quantity, l.price, l.quantity * l.price});
        });
}

// The staff register and the attendance form: staff numbers start at YG001, and the attendance
// rows name the same people.
struct Person {
    const char *no, *name, *idCard, *trade, *phone, *address, *start, *wageType;
    double base, debt;
    const char* note;
};

const Person kPeople[] = {
    {"YG001", "王建国", "330102198001011234", "木工", "13800000001", "杭州市西湖区", "2014-03-01", "日工资",
     150, 0, ""},
    {"YG002", "李春生", "330102198205061235", "瓦工", "13800000002", "杭州市拱墅区", "2014-03-01", "日工资",
     140, 0, ""},
    {"YG003", "陈晓燕", "330102199009091236", "劳务工", "13800000003", "杭州市上城区", "2014-04-15", "月工资",
     3000, 0, "资料员"},
};

bool staffBook(const std::string& path) {
    return writeBook(path, "员工表",
                     {"编号", "姓名", "身份证", "工种", "电话", "住址", "到岗日期", "工资类型", "基本工资",
                      "欠款金额", "备注"},
                     [](const auto& row) {
                         for (const Person& p : kPeople)
                             row({p.no, p.name, p.idCard, p.trade, p.phone, p.address, p.start, p.wageType,
                                  p.base, p.debt, p.note});
                     });
}

bool attendanceBook(const std::string& path) {
    return writeBook(path, "员工考勤表",
                     {"日期", "年", "月", "日", "工地名称", "部门", "姓名", "出勤", "事假", "病假", "加班"},
                     [](const auto& row) {
                         for (int day = 2; day <= 4; ++day)
                             for (const Person& p : kPeople) {
                                 char date[16];
                                 std::snprintf(date, sizeof date, "2014-06-%02d", day);
                                 const bool half = day == 4 && p.base < 145;
                                 row({date, 2014, 6, day, "一号楼", p.trade, p.name, half ? 0.5 : 1,
                                      half ? 0.5 : 0, 0, day == 3 ? 0.5 : 0});
                             }
                     });
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Module";
    const bool ok = catalogueBook(folder + "/材料库表.xlsx") && planBook(folder + "/计划表.xlsx") &&
                    staffBook(folder + "/员工导入数据模板.xlsx") &&
                    attendanceBook(folder + "/员工考勤导入数据模板.xlsx");
    return ok ? 0 : 1;
}
