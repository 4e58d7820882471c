// The sample workbooks beside the program: users fill them in (or paste their lists into them)
// and import them from the staff register and the attendance form. The staff numbers start at
// YG001, so the sheet suits a new database; the attendance rows name the same people.
#include <xlsxwriter.h>

#include <cstdio>
#include <string>

namespace {

// The text members point at string literals, so nothing here is freed; an empty note stands for no
// remark.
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

// Workbook_close is what writes the file to disk, so a bad path or a full disk shows up here and
// not in workbook_new. It also frees the book, which must not be used afterwards, even on failure.
bool closeBook(lxw_workbook* book, const std::string& path) {
    const lxw_error err = workbook_close(book);
    if (err == LXW_NO_ERROR) return true;
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), lxw_strerror(err));
    return false;
}

// Fills row 0, so callers start their data at row 1. n must be at least 1, because n - 1 is cast
// to an unsigned column number.
void titles(lxw_workbook* book, lxw_worksheet* sheet, const char* const* names, int n) {
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    for (int c = 0; c < n; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), names[c], bold);
    worksheet_set_column(sheet, 0, lxw_col_t(n - 1), 14, nullptr);
}

bool staffBook(const std::string& path) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "员工表");
    const char* const names[11] = {"编号",     "姓名",     "身份证",   "工种",     "电话", "住址",
                                   "到岗日期", "工资类型", "基本工资", "欠款金额", "备注"};
    titles(book, sheet, names, 11);
    lxw_row_t r = 1;
    for (const Person& p : kPeople) {
        // The order must match the first eight headings. Identity and phone numbers go in as text,
        // since Excel keeps only 15 significant digits of a number and an 18-digit identity number
        // would be altered.
        const char* texts[8] = {p.no, p.name, p.idCard, p.trade, p.phone, p.address, p.start, p.wageType};
        for (int c = 0; c < 8; ++c)
            worksheet_write_string(sheet, r, lxw_col_t(c), texts[c], nullptr);
        worksheet_write_number(sheet, r, 8, p.base, nullptr);
        worksheet_write_number(sheet, r, 9, p.debt, nullptr);
        if (*p.note) worksheet_write_string(sheet, r, 10, p.note, nullptr);
        ++r;
    }
    return closeBook(book, path);
}

bool attendanceBook(const std::string& path) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "员工考勤表");
    const char* const names[11] = {"日期", "年",   "月",   "日",   "工地名称", "部门",
                                   "姓名", "出勤", "事假", "病假", "加班"};
    titles(book, sheet, names, 11);
    lxw_row_t r = 1;
    // Rows are grouped by day: three days for three people fill rows 1 to 9.
    for (int day = 2; day <= 4; ++day)
        for (const Person& p : kPeople) {
            char date[16];
            std::snprintf(date, sizeof date, "2014-06-%02d", day);
            worksheet_write_string(sheet, r, 0, date, nullptr);
            worksheet_write_number(sheet, r, 1, 2014, nullptr);
            worksheet_write_number(sheet, r, 2, 6, nullptr);
            worksheet_write_number(sheet, r, 3, day, nullptr);
            worksheet_write_string(sheet, r, 4, "一号楼", nullptr);
            worksheet_write_string(sheet, r, 5, p.trade, nullptr);
            worksheet_write_string(sheet, r, 6, p.name, nullptr);
            // Attendance and personal leave share one condition so that they add up to 1. On day 4
            // the base of 140 is below 145 and gives 0.5 and 0.5, while 150 and 3000 give 1 and 0.
            worksheet_write_number(sheet, r, 7, day == 4 && p.base < 145 ? 0.5 : 1, nullptr);
            worksheet_write_number(sheet, r, 8, day == 4 && p.base < 145 ? 0.5 : 0, nullptr);
            worksheet_write_number(sheet, r, 9, 0, nullptr);
            worksheet_write_number(sheet, r, 10, day == 3 ? 0.5 : 0, nullptr);
            ++r;
        }
    return closeBook(book, path);
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Module";
    // The && stops at the first failure, so the attendance book is not attempted when the staff
    // book fails, and the exit code is 1.
    return staffBook(folder + "/员工导入数据模板.xlsx") &&
                   attendanceBook(folder + "/员工考勤导入数据模板.xlsx")
               ? 0
               : 1;
}
