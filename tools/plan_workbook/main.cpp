// The sample workbook beside the program: users fill in its sheet 计划表 (or copy their list
// into it) and import it into a purchase plan. The amount is the sheet's own: quantity × price
// here, but a user may round it.
#include <xlsxwriter.h>

#include <cstdio>

namespace {

struct Line {
    const char* subKind;
    const char* name;
    const char* grade;
    const char* unit;
    double quantity;
    double price;
};

const char* const kTitles[8] = {"序号", "二级类别", "品名", "规格", "单位", "计划数量", "单价", "金额"};

const Line kLines[] = {
    {"水泥", "水泥", "P.O42.5", "吨", 120, 420},
    {"地材", "黄砂", "中砂", "吨", 300, 85},
    {"地材", "碎石", "5-25", "吨", 260, 78},
    {"钢材", "螺纹钢", "HRB400 Φ16", "吨", 35, 4150},
    {"砌块", "加气混凝土砌块", "600*240*200", "立方米", 80, 265},
};

} // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "Module/计划表.xlsx";
    lxw_workbook* book = workbook_new(path);
    if (!book) {
        std::fprintf(stderr, "cannot create %s\n", path);
        return 1;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "计划表");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), kTitles[c], bold);
    worksheet_set_column(sheet, 0, 7, 14, nullptr);
    lxw_row_t r = 1;
    for (const Line& l : kLines) {
        worksheet_write_number(sheet, r, 0, r, nullptr);
        worksheet_write_string(sheet, r, 1, l.subKind, nullptr);
        worksheet_write_string(sheet, r, 2, l.name, nullptr);
        worksheet_write_string(sheet, r, 3, l.grade, nullptr);
        worksheet_write_string(sheet, r, 4, l.unit, nullptr);
        worksheet_write_number(sheet, r, 5, l.quantity, nullptr);
        worksheet_write_number(sheet, r, 6, l.price, nullptr);
        worksheet_write_number(sheet, r, 7, l.quantity * l.price, nullptr);
        ++r;
    }
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR) {
        std::fprintf(stderr, "cannot write %s: %s\n", path, lxw_strerror(err));
        return 1;
    }
    return 0;
}
