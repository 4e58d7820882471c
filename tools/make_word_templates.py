#!/usr/bin/env python3
"""Writes the Word templates of Module/: 签证.docx (site visa, filled by hand), 合同.docx
(subcontract with its fields), 施工日志.docx (diary page with its fields) and
空施工日志.docx (the same page blank). A field is written as {{Name}} in one run, so
the program finds it whole; the names are those the forms fill.

Run from the source root: python3 tools/make_word_templates.py
"""
import sys
import zipfile
from pathlib import Path
from xml.sax.saxutils import escape

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" ' \
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'

A4_WIDTH = 11906 - 2 * 1418  # text width in twentieths of a point (A4, 2.5 cm margins)


def run(text, bold=False, size=None, underline=False):
    props = ""  # in the order the schema wants them
    if bold:
        props += "<w:b/>"
    if size:
        props += '<w:sz w:val="%d"/><w:szCs w:val="%d"/>' % (size, size)
    if underline:
        props += '<w:u w:val="single"/>'
    rpr = "<w:rPr>%s</w:rPr>" % props if props else ""
    return '<w:r>%s<w:t xml:space="preserve">%s</w:t></w:r>' % (rpr, escape(text))


def para(*parts, align=None, style=None, before=0, after=0, indent_first=False, mark_fields=True):
    """parts: texts or (text, options) pairs; a text "{{Name}}" becomes one run, underlined
    in running text (mark_fields) so the filled value reads as written into a blank."""
    ppr = ""
    if style:
        ppr += '<w:pStyle w:val="%s"/>' % style
    ppr += '<w:spacing w:before="%d" w:after="%d"/>' % (before, after)
    if indent_first:
        ppr += '<w:ind w:firstLineChars="200" w:firstLine="420"/>'
    if align:
        ppr += '<w:jc w:val="%s"/>' % align
    runs = ""
    for p in parts:
        text, opts = (p, {}) if isinstance(p, str) else p
        if mark_fields and text.startswith("{{") and text.endswith("}}"):
            opts = dict(opts, underline=True)
        runs += run(text, **opts)
    return "<w:p><w:pPr>%s</w:pPr>%s</w:p>" % (ppr, runs)


def title(text):
    return para((text, {"bold": True, "size": 36}), align="center", after=240)


def cell(content, width, span=1, vmerge=None, height_fill=False, align=None):
    """content: a text, a list of paragraph XML strings, or a list of parts for one paragraph."""
    tcpr = '<w:tcW w:w="%d" w:type="dxa"/>' % width
    if span > 1:
        tcpr += '<w:gridSpan w:val="%d"/>' % span
    if vmerge == "restart":
        tcpr += '<w:vMerge w:val="restart"/>'
    elif vmerge == "continue":
        tcpr += "<w:vMerge/>"
    tcpr += '<w:vAlign w:val="%s"/>' % ("top" if height_fill else "center")
    if isinstance(content, str):
        body = para(content, align=align) if content else para()
    elif content and content[0].startswith("<w:p>"):
        body = "".join(content)
    else:
        body = para(*content, align=align, mark_fields=False)
    return "<w:tc><w:tcPr>%s</w:tcPr>%s</w:tc>" % (tcpr, body)


def row(cells, height=None):
    trpr = '<w:trPr><w:trHeight w:val="%d"/></w:trPr>' % height if height else ""
    return "<w:tr>%s%s</w:tr>" % (trpr, "".join(cells))


def table(grid, rows):
    borders = "".join('<w:%s w:val="single" w:sz="4" w:space="0" w:color="000000"/>' % b
                      for b in ("top", "left", "bottom", "right", "insideH", "insideV"))
    tblpr = ('<w:tblPr><w:tblW w:w="%d" w:type="dxa"/><w:jc w:val="center"/><w:tblBorders>%s</w:tblBorders>'
             '<w:tblLayout w:type="fixed"/><w:tblCellMar><w:left w:w="85" w:type="dxa"/>'
             '<w:right w:w="85" w:type="dxa"/></w:tblCellMar></w:tblPr>') % (sum(grid), borders)
    cols = "".join('<w:gridCol w:w="%d"/>' % g for g in grid)
    return "<w:tbl>%s<w:tblGrid>%s</w:tblGrid>%s</w:tbl>" % (tblpr, cols, "".join(rows))


def document(body, header=None):
    sect = '<w:sectPr>'
    if header:
        sect += '<w:headerReference w:type="default" r:id="rIdHeader1"/>'
    sect += ('<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1304" w:right="1418" w:bottom="1304" '
             'w:left="1418" w:header="851" w:footer="851" w:gutter="0"/></w:sectPr>')
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<w:document %s><w:body>%s%s</w:body></w:document>' % (W, "".join(body), sect))


def header_part(paragraphs):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<w:hdr %s>%s</w:hdr>' % (W, "".join(paragraphs)))


STYLES = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
          '<w:styles %s><w:docDefaults><w:rPrDefault><w:rPr>'
          '<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="宋体" w:cs="Times New Roman"/>'
          '<w:sz w:val="21"/><w:szCs w:val="21"/><w:lang w:val="en-US" w:eastAsia="zh-CN"/>'
          '</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:line="360" w:lineRule="auto"/></w:pPr>'
          '</w:pPrDefault></w:docDefaults>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="paragraph" w:styleId="Header"><w:name w:val="header"/><w:basedOn w:val="Normal"/>'
          '<w:pPr><w:pBdr><w:bottom w:val="single" w:sz="6" w:space="1" w:color="auto"/></w:pBdr>'
          '<w:jc w:val="right"/></w:pPr><w:rPr><w:sz w:val="18"/></w:rPr></w:style>'
          '</w:styles>') % W


def write_docx(path, document_xml, header_xml=None, title_text=""):
    types = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
             '<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>'
             + ('<Override PartName="/word/header1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/>'
                if header_xml else "") +
             '<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>'
             '</Types>')
    rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
            '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>'
            '</Relationships>')
    doc_rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                '<Relationship Id="rIdStyles" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
                + ('<Relationship Id="rIdHeader1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>'
                   if header_xml else "") +
                '</Relationships>')
    core = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
            'xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>%s</dc:title><dc:creator>Corvane</dc:creator>'
            '</cp:coreProperties>') % escape(title_text)
    entries = [("[Content_Types].xml", types), ("_rels/.rels", rels), ("docProps/core.xml", core),
               ("word/_rels/document.xml.rels", doc_rels), ("word/document.xml", document_xml),
               ("word/styles.xml", STYLES)]
    if header_xml:
        entries.append(("word/header1.xml", header_xml))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in entries:
            info = zipfile.ZipInfo(name, date_time=(2014, 7, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.encode("utf-8"))


def visa():
    g = [1700, 2635, 1700, 3035]
    body = [
        title("工程签证单"),
        table(g, [
            row([cell("工程名称", g[0], align="center"), cell("", g[1]),
                 cell("签证编号", g[2], align="center"), cell("", g[3])], 560),
            row([cell("施工单位", g[0], align="center"), cell("", g[1]),
                 cell("签证日期", g[2], align="center"), cell("    年    月    日", g[3])], 560),
            row([cell("签证部位", g[0], align="center"), cell("", sum(g[1:]), span=3)], 560),
            row([cell("签证原因", g[0], align="center"), cell("", sum(g[1:]), span=3)], 1400),
            row([cell([para("签证内容", align="center"), para("（工程量及计算）", align="center")], g[0]),
                 cell("", sum(g[1:]), span=3, height_fill=True)], 4200),
            row([cell("施工单位意见", g[0], align="center"),
                 cell([para(), para(), para("负责人（签字）：                    年    月    日", align="right")],
                      sum(g[1:]), span=3, height_fill=True)], 1300),
            row([cell("监理单位意见", g[0], align="center"),
                 cell([para(), para(), para("监理工程师（签字）：                年    月    日", align="right")],
                      sum(g[1:]), span=3, height_fill=True)], 1300),
            row([cell("建设单位意见", g[0], align="center"),
                 cell([para(), para(), para("代表（签字、盖章）：                年    月    日", align="right")],
                      sum(g[1:]), span=3, height_fill=True)], 1300),
        ]),
        para("注：本签证单一式三份，建设单位、监理单位、施工单位各执一份。", before=120),
    ]
    return document(body)


def contract():
    f = lambda name: "{{%s}}" % name
    body = [
        title("建设工程施工分包合同"),
        para("合同编号：", f("Htbh"), align="right", after=240),
        para(("甲方（承包人）：", {"bold": True}), f("Jf")),
        para("地址：", f("Dz1"), "        邮政编码：", f("Yzbh1")),
        para("法定代表人：", f("Fddbr1"), "        职务：", f("Zw1"), "        电话：", f("Dh1"), after=120),
        para(("乙方（分包人）：", {"bold": True}), f("Yf")),
        para("地址：", f("Dz2"), "        邮政编码：", f("Yzbh2")),
        para("法定代表人：", f("Fddbr2"), "        职务：", f("Zw2"), "        电话：", f("Dh2"), after=240),
        para("甲乙双方依照国家有关法律、法规，遵循平等、自愿、公平和诚实信用的原则，"
             "就下列工程的分包施工事项协商一致，订立本合同。", indent_first=True, after=120),
        para(("第一条  工程概况", {"bold": True})),
        para("工程名称：", f("Gcmc"), indent_first=True),
        para("施工地址：", f("Sgdz"), indent_first=True),
        para("分包项目：", f("Fbxm"), indent_first=True, after=120),
        para(("第二条  工期", {"bold": True})),
        para("开工日期：", f("Ksrq"), "        竣工日期：", f("Jsrq"), indent_first=True, after=120),
        para(("第三条  合同价款", {"bold": True})),
        para("合同金额：", f("Htje"), " 元（人民币）。", indent_first=True),
        para("质量保证金：", f("Zbj"), " 元，工程质量保修期满且无质量问题后返还。", indent_first=True, after=120),
        para(("第四条  双方责任", {"bold": True})),
        para("1. 甲方按合同约定向乙方提供施工条件，及时办理工程量确认和价款支付。", indent_first=True),
        para("2. 乙方按图纸、规范和甲方的要求组织施工，对分包工程的质量、安全和工期负责，"
             "服从甲方的现场管理。", indent_first=True),
        para("3. 乙方不得将本分包工程再行转包或分包。", indent_first=True, after=120),
        para(("第五条  价款支付与结算", {"bold": True})),
        para("工程款按甲方确认的完成工程量支付；工程完工验收合格后办理结算，"
             "索赔、变更、奖励与罚款一并计入结算。", indent_first=True, after=120),
        para(("第六条  其它约定", {"bold": True})),
        para(f("Bz"), indent_first=True, after=120),
        para(("第七条  附则", {"bold": True})),
        para("本合同未尽事宜，由双方协商解决；协商不成的，提交工程所在地人民法院诉讼解决。"
             "本合同一式两份，甲乙双方各执一份，自双方签字盖章之日起生效。", indent_first=True, after=480),
        para("甲方（盖章）：                              乙方（盖章）："),
        para("法定代表人或委托代理人：                    法定代表人或委托代理人：", after=240),
        para("合同签订日期：", f("Qdrq"), align="right"),
    ]
    header = header_part([para("分包合同  ", f("Htbh"), style="Header")])
    return document(body, header=True), header


DIARY_FIELDS = {
    "site": "Gcmc", "year": "Year", "month": "Month", "day": "Day", "week": "Week",
    "day_weather": "BtTqZk", "night_weather": "YjTqZk", "day_wind": "BtFl", "night_wind": "YjFl",
    "day_high": "Btzgwd", "day_low": "Btzdwd", "night_high": "Yjzgwd", "night_low": "Yjzdwd",
    "day_note": "BtBz", "night_note": "YjBz", "production": "ScJl", "safety": "JsZl",
    "materials": "ClJc", "manager": "Gcfzr", "recorder": "Jlr",
}


def diary(filled):
    f = (lambda key: "{{%s}}" % DIARY_FIELDS[key]) if filled else (lambda key: "")
    blank = lambda n: f if filled else (lambda key: " " * n)
    b = blank(4)
    g = [1300, 1520, 1420, 1420, 1420, 1990]
    width = sum(g)

    def memo(label, key, height):
        return row([cell([para(label, align="center")], g[0]),
                    cell([para(f(key), mark_fields=False)], width - g[0], span=5, height_fill=True)],
                   height)

    body = [
        title("施 工 日 志"),
        para("工程名称：", f("site") if filled else " " * 40, after=60),
        para(b("year"), "年", b("month"), "月", b("day"), "日    星期", b("week"), align="right", after=120),
        table(g, [
            row([cell("时段", g[0], align="center"), cell("天气状况", g[1], align="center"),
                 cell("风力", g[2], align="center"), cell("最高气温", g[3], align="center"),
                 cell("最低气温", g[4], align="center"), cell("备注", g[5], align="center")], 480),
            row([cell("白天", g[0], align="center"), cell([f("day_weather")], g[1], align="center"),
                 cell([f("day_wind")], g[2], align="center"), cell([f("day_high")], g[3], align="center"),
                 cell([f("day_low")], g[4], align="center"), cell([f("day_note")], g[5])], 480),
            row([cell("夜间", g[0], align="center"), cell([f("night_weather")], g[1], align="center"),
                 cell([f("night_wind")], g[2], align="center"), cell([f("night_high")], g[3], align="center"),
                 cell([f("night_low")], g[4], align="center"), cell([f("night_note")], g[5])], 480),
            memo("生产记录", "production", 4200),
            memo("技术、质量、安全记录", "safety", 3000),
            memo("材料进场记录", "materials", 2400),
        ]),
        para("工程负责人：", f("manager") if filled else " " * 16,
             "                    记录人：", f("recorder") if filled else " " * 16, before=160),
    ]
    return document(body)


def main():
    root = Path(__file__).resolve().parent.parent
    out = root / "Module"
    out.mkdir(exist_ok=True)
    write_docx(out / "签证.docx", visa(), title_text="工程签证单")
    body, header = contract()
    write_docx(out / "合同.docx", body, header, title_text="建设工程施工分包合同")
    write_docx(out / "施工日志.docx", diary(True), title_text="施工日志")
    write_docx(out / "空施工日志.docx", diary(False), title_text="施工日志")
    print(out, file=sys.stderr)


if __name__ == "__main__":
    main()
