// The sample workbook beside the program: users fill it in (or copy their list into it)
// and import it from the material catalogue. Numbers start past the seeded items, and the
// warehouse column stays empty because a new database has no warehouse yet.
#include <xlsxwriter.h>

#include <cstdio>

namespace {

struct Row {
    int no;
    const char* kind;
    const char* subKind;
    const char* name;
    const char* grade;
    const char* unit;
    double quantity;
    double price;
};

const char* const kTitles[9] = {"编号", "类别",     "二级类",   "品名",    "规格",
                                "单位", "库存数量", "库房编号", "平均单价"};

const Row kRows[] = {
    {101, "大材", "砌块", "加气混凝土砌块", "600*240*200", "立方米", 35, 265},
    {102, "大材", "砖", "页岩多孔砖", "240*115*90", "千块", 12.5, 420},
    {103, "零星材料", "五金", "铁钉", "2寸", "公斤", 50, 6.8},
    {104, "零星材料", "五金", "镀锌铁丝", "18#", "公斤", 80, 7.2},
    {105, "零星材料", "电料", "电线", "BV2.5", "卷", 6, 185},
    {106, "零星材料", "水料", "PVC排水管", "Φ110", "米", 120, 14.5},
    {107, "租赁材料", "周转材料", "钢管", "Φ48*3.5", "米", 0, 0},
    {108, "租赁材料", "周转材料", "扣件", "直角", "只", 0, 0},
};

} // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "Module/材料库表.xlsx";
    lxw_workbook* book = workbook_new(path);
    if (!book) {
        std::fprintf(stderr, "cannot create %s\n", path);
        return 1;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "材料库表");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    for (int c = 0; c < 9; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), kTitles[c], bold);
    worksheet_set_column(sheet, 0, 8, 14, nullptr);
    lxw_row_t r = 1;
    for (const Row& row : kRows) {
        worksheet_write_number(sheet, r, 0, row.no, nullptr);
        worksheet_write_string(sheet, r, 1, row.kind, nullptr);
        worksheet_write_string(sheet, r, 2, row.subKind, nullptr);
        worksheet_write_string(sheet, r, 3, row.name, nullptr);
        worksheet_write_string(sheet, r, 4, row.grade, nullptr);
        worksheet_write_string(sheet, r, 5, row.unit, nullptr);
        worksheet_write_number(sheet, r, 6, row.quantity, nullptr);
        // column 7, 库房编号, is left empty: the item gets no warehouse
        worksheet_write_number(sheet, r, 8, row.price, nullptr);
        ++r;
    }
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR) {
        std::fprintf(stderr, "cannot write %s: %s\n", path, lxw_strerror(err));
        return 1;
    }
    return 0;
}
