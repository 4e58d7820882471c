# Writes the flat ODF sources of the fuzz seeds; LibreOffice turns them into .xls and .xlsx.
# Made into the fixtures with: soffice --headless --convert-to xls NAME.fods (and --convert-to xlsx).
# No text formulas: LibreOffice 7.4 writes their result into an .xls as the number 0 when it
# converts without computing (formulas.xls holds one with its STRING record).
from xml.sax.saxutils import escape
HEAD = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:date-style style:name="N1"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
<style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
</office:automatic-styles>
<office:body><office:spreadsheet>
'''
def cell(v):
    span = ''
    if isinstance(v, tuple) and v[0] == 'merge':
        span = ' table:number-rows-spanned="%d" table:number-columns-spanned="1"' % v[1]
        v = v[2]
    if v is None or v == '':
        return '<table:table-cell/>'
    if isinstance(v, (int, float)):
        return '<table:table-cell%s office:value-type="float" office:value="%s"><text:p>%s</text:p></table:table-cell>' % (span, v, v)
    if isinstance(v, tuple) and v[0] == 'date':
        return '<table:table-cell%s table:style-name="ce1" office:value-type="date" office:date-value="%s"><text:p>%s</text:p></table:table-cell>' % (span, v[1], v[1])
    if isinstance(v, tuple) and v[0] == 'f':   # formula, kind, value
        _, f, kind, val = v
        if kind == 'float':
            return '<table:table-cell table:formula="of:%s" office:value-type="float" office:value="%s"><text:p>%s</text:p></table:table-cell>' % (escape(f, {'"': '&quot;'}), val, val)
        if kind == 'date':
            return '<table:table-cell table:formula="of:%s" table:style-name="ce1" office:value-type="date" office:date-value="%s"><text:p>%s</text:p></table:table-cell>' % (escape(f, {'"': '&quot;'}), val, val)
        return '<table:table-cell table:formula="of:%s" office:value-type="string" office:string-value="%s"><text:p>%s</text:p></table:table-cell>' % (escape(f, {'"': '&quot;'}), escape(val), escape(val))
    if v == 'covered':
        return '<table:covered-table-cell/>'
    return '<table:table-cell%s office:value-type="string"><text:p>%s</text:p></table:table-cell>' % (span, escape(v))
def book(path, name, rows):
    out = HEAD + '<table:table table:name="%s">' % name
    for r in rows:
        out += '<table:table-row>' + ''.join(cell(v) for v in r) + '</table:table-row>'
    out += '</table:table>\n</office:spreadsheet></office:body></office:document>\n'
    open(path, 'w').write(out)
book('catalogue.fods', '材料库表', [
    ['编号', '类别', '类别2', '品名', '规格', '单位', '数量', '库房编号', '单位平均价格'],
    [101, '钢材', '螺纹钢', '螺纹钢', 'Φ12', '吨', 10.5, '', 4200.125],
    [102, '水泥', '普通', '硅酸盐水泥', '42.5', '袋', ('f', '=10+2.5', 'float', 12.5), '', 0.5],
    [103, ('merge', 2, '木材'), '方木', '松木', '', '方', '１２', '', '１．５'],
    [104, 'covered', '方木', '杉木', '', '方', 1, '', 800],
])
book('staff.fods', '员工表', [
    ['编号', '姓名', '身份证', '工种', '电话', '住址', '到岗日期', '工资类型', '基本工资', '欠款金额', '备注'],
    ['YG001', '张三', '330102198001011234', '木工', '13800000000', '一号楼', ('f', '=DATE(2014;7;1)', 'date', '2014-07-01'), '日工资', ('f', '=10+2.5', 'float', 12.5), 0, ''],
    ['YG002', '李四', '', '瓦工', '', '', ('date', '2014-05-01'), '日工资', 120, 300, '新来'],
])
book('attendance.fods', '员工考勤表', [
    ['日期', '年', '月', '日', '工地名称', '部门', '姓名', '出勤', '事假', '病假', '加班'],
    [('date', '2014-06-05'), 2014, 6, 5, '一号楼', '木工', '甲', 1, 0, 0, 0.5],
    [('f', '=DATE(2014;6;6)', 'date', '2014-06-06'), 2014, 6, 6, '一号楼', '木工', '甲', 1, 0, 0, ('f', '=1/2', 'float', 0.5)],
])
book('plan.fods', '计划表', [
    ['序号', '二级类别', '品名', '规格', '单位', '计划数量', '单价', '金额'],
    [1, ('merge', 2, '地材'), '黄砂', '中砂', '吨', 300, 85, ('f', '=[.F2]*[.G2]', 'float', 25500)],
    [2, 'covered', '碎石', '5-25', '吨', 4880.004, 100, ('f', '=[.F3]*[.G3]', 'float', 488000.4)],
    [3, '钢材', '螺纹钢', 'Φ16', '吨', 1, 4150, ('f', '=[.F4]*[.G4]', 'float', 4150)],
])
