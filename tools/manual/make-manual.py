#!/usr/bin/python3
"""Typesets the user manual from its text source and the editor's pictures (tools/editor-shots).

    make-manual.py PRODUCT VERSION SOURCE SHOTS_FOLDER OUTPUT_PDF PAGE_MAP [PAGE_IMAGES_FOLDER]

PRODUCT and VERSION are the build's (its project()): the cover and the document's subject name them.

The source is plain text: "# " starts a chapter, "## " a section (both go into the contents),
"- " a list item, blank lines end paragraphs, "*bold*" marks a span. Directives:

  @contents                       the table of contents
  @shot NAME | caption            the picture NAME@2x.png at the full text width
  @beside NAME [WIDTH] | caption  a block up to "@end": the picture on the left (WIDTH mm wide),
                                  the block's paragraphs beside it
  @under NAME | caption           the same block with the paragraphs under the picture
  @control PANEL WIDGETS | LEGEND | text
                                  inside a block: the paragraph of the controls WIDGETS (names
                                  of the layout table, joined by ",") of PANEL, headed by the
                                  legend the panel prints ("(Name)" for a control without one)
  @table ... @end                 a two-column table of "left | right" rows

Every control in SHOTS_FOLDER/controls.tsv (the layout table) must have its @control paragraph,
and every @control must name a control of that table: otherwise nothing is written and the
tool fails. PAGE_MAP gets one line per heading ("heading LEVEL PAGE TEXT") and per picture
("picture NAME PAGE X Y WIDTH HEIGHT PAGE_WIDTH PAGE_HEIGHT", points from the page's top left).
With PAGE_IMAGES_FOLDER, every page is also rendered there as a PNG (pdftoppm) to look at.
The same inputs give the same bytes: reportlab's invariant mode (fixed dates and document id).
"""
import io
import os
import shutil
import subprocess
import sys

from reportlab import rl_config
from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import ParagraphStyle
from reportlab.lib.units import mm
from reportlab.platypus import (Image, KeepTogether, ListFlowable, ListItem, PageBreak, Paragraph,
                                Spacer, Table, TableStyle)
from reportlab.platypus.doctemplate import BaseDocTemplate, PageTemplate
from reportlab.platypus.frames import Frame
from reportlab.platypus.tableofcontents import TableOfContents

rl_config.invariant = 1

TITLE = "Brisvane Quibs - User Manual"
ink = colors.HexColor("#2b2723")
accent = colors.HexColor("#c1272d")
body = ParagraphStyle("body", fontName="Helvetica", fontSize=10, leading=14, textColor=ink, spaceAfter=6)
chapter = ParagraphStyle("chapter", parent=body, fontName="Helvetica-Bold", fontSize=18, leading=22,
                         spaceBefore=6, spaceAfter=10, textColor=accent, keepWithNext=1)
section = ParagraphStyle("section", parent=body, fontName="Helvetica-Bold", fontSize=12, leading=16,
                         spaceBefore=8, spaceAfter=4, keepWithNext=1)
caption = ParagraphStyle("caption", parent=body, fontName="Helvetica-Oblique", fontSize=9, alignment=1)
cell = ParagraphStyle("cell", parent=body, spaceAfter=0)
control = ParagraphStyle("control", parent=body, spaceAfter=8)
cover = ParagraphStyle("cover", parent=chapter, fontSize=28, leading=34, alignment=1, spaceBefore=80)
contents_levels = [ParagraphStyle("toc0", parent=body, fontName="Helvetica-Bold", leftIndent=0, spaceBefore=4),
                   ParagraphStyle("toc1", parent=body, leftIndent=14, spaceAfter=1)]

PAGE_WIDTH, PAGE_HEIGHT = A4
MARGIN = 20 * mm
TEXT_WIDTH = PAGE_WIDTH - 2 * MARGIN
MAX_PICTURE_HEIGHT = 200 * mm


def fail(message):
    sys.exit("make-manual: " + message)


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def inline(text):
    parts = escape(text).split("*")
    return "".join(p if i % 2 == 0 else "<b>%s</b>" % p for i, p in enumerate(parts))


def jpeg(path):
    """The picture as a JPEG file in memory: embedded as it stands, a tenth of the PNG's size."""
    from PIL import Image as PilImage
    out = io.BytesIO()
    with PilImage.open(path) as image:
        image.convert("RGB").save(out, format="JPEG", quality=92, subsampling=0, optimize=False)
    out.seek(0)
    return out


class Shot(Image):
    """A picture of the editor that tells the page map where it was drawn."""

    def __init__(self, document, name, path, width, height):
        Image.__init__(self, jpeg(path), width=width, height=height)
        self.document, self.name = document, name

    def draw(self):
        x, y = self.canv.absolutePosition(0, 0)
        self.document.pictures.append((self.name, self.canv.getPageNumber(), x, PAGE_HEIGHT - y - self.drawHeight,
                                       self.drawWidth, self.drawHeight))
        Image.draw(self)


class Manual(BaseDocTemplate):
    def __init__(self, filename, **kw):
        BaseDocTemplate.__init__(self, filename, **kw)
        frame = Frame(MARGIN, 18 * mm, TEXT_WIDTH, PAGE_HEIGHT - 36 * mm, id="text")
        self.addPageTemplates([PageTemplate(id="page", frames=[frame], onPage=page_footer)])
        self.headings, self.pictures = [], []

    def beforeDocument(self):
        # Each pass of the contents' build starts afresh; the last one's places stand.
        self.headings, self.pictures = [], []

    def afterFlowable(self, flowable):
        level = getattr(flowable, "heading_level", None)
        if level is not None:
            text = flowable.getPlainText()
            self.notify("TOCEntry", (level, escape(text), self.page))
            self.headings.append((level, self.page, text))


def page_footer(canvas, document):
    canvas.saveState()
    canvas.setFont("Helvetica", 8)
    canvas.setFillColor(ink)
    canvas.drawString(MARGIN, 10 * mm, TITLE)
    canvas.drawRightString(PAGE_WIDTH - MARGIN, 10 * mm, str(document.page))
    canvas.restoreState()


def heading(text, style, level):
    paragraph = Paragraph(inline(text), style)
    paragraph.heading_level = level
    return paragraph


def read_controls(shots):
    """The layout table's controls: {(panel, widget): parameter}."""
    controls = {}
    with open(os.path.join(shots, "controls.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            panel, widget, parameter, _ = line.rstrip("\n").split("\t")
            controls[(panel, widget)] = parameter
    if not controls:
        fail("no controls in " + shots)
    return controls


class Story:
    def __init__(self, document, shots, controls, product):
        self.document, self.shots, self.controls = document, shots, controls
        self.described = set()
        self.flow = [Paragraph(escape(TITLE), cover), Spacer(1, 10 * mm),
                     Paragraph(escape(product), ParagraphStyle("sub", parent=section, alignment=1)),
                     Spacer(1, 20 * mm)]
        self.paragraph, self.items = [], []

    def shot(self, name, width, max_height=MAX_PICTURE_HEIGHT):
        path = os.path.join(self.shots, name + "@2x.png")
        if not os.path.exists(path):
            fail("no picture " + path)
        from PIL import Image as PilImage
        with PilImage.open(path) as image:
            w, h = image.size
        height = width * h / w
        if height > max_height:
            width, height = width * max_height / height, max_height
        return Shot(self.document, name, path, width, height)

    def keep_with_heading(self, flowables):
        """Appends flowables, kept on one page with a heading that would else end a page."""
        if self.flow and getattr(self.flow[-1], "heading_level", None) is not None:
            flowables = [self.flow.pop()] + flowables
        self.flow.append(KeepTogether(flowables))

    def flush(self, into=None):
        target = self.flow if into is None else into
        if self.paragraph:
            target.append(Paragraph(inline(" ".join(self.paragraph)), body))
            self.paragraph = []
        if self.items:
            target.append(ListFlowable([ListItem(Paragraph(inline(i), body), leftIndent=12) for i in self.items],
                                       bulletType="bullet", start="\u2022", leftIndent=12))
            self.items = []

    def control(self, line):
        target, _, rest = line.partition("|")
        legend, _, text = rest.partition("|")
        words = target.split()
        if len(words) != 2 or not legend.strip() or not text.strip():
            fail("a control needs PANEL WIDGETS | LEGEND | text: " + line)
        panel, widgets = words
        for widget in widgets.split(","):
            if (panel, widget) not in self.controls:
                fail("the manual describes %s %s, which the panels do not have" % (panel, widget))
            self.described.add((panel, widget))
        legend = legend.strip()
        shown = "<b>%s</b>" % escape(legend[1:-1] if legend.startswith("(") else legend)
        return Paragraph(shown + "&nbsp;&nbsp; " + inline(text.strip()), control)

    def block(self, kind, header, lines):
        target, _, text = header.partition("|")
        words = target.split()
        name = words[0]
        content = []
        for line in lines:
            if line.startswith("@control "):
                self.flush(content)
                content.append(self.control(line[len("@control "):]))
            elif not line.strip():
                self.flush(content)
            elif line.startswith("- "):
                if self.paragraph:
                    self.flush(content)
                self.items.append(line[2:])
            elif self.items:
                self.items[-1] += " " + line.strip()
            else:
                self.paragraph.append(line.strip())
        self.flush(content)
        label = Paragraph(inline(text.strip()), caption)
        if kind == "under":
            picture = self.shot(name, TEXT_WIDTH, 120 * mm)
            self.keep_with_heading([picture, Spacer(1, 2 * mm), label, Spacer(1, 4 * mm)] + content[:1])
            self.flow.extend(content[1:])
            self.flow.append(Spacer(1, 4 * mm))
            return
        width = float(words[1]) * mm if len(words) > 1 else TEXT_WIDTH * 0.4
        picture = self.shot(name, width)
        table = Table([[[picture, Spacer(1, 2 * mm), label], content]],
                      colWidths=[picture.drawWidth + 6 * mm, TEXT_WIDTH - picture.drawWidth - 6 * mm])
        table.setStyle(TableStyle([("VALIGN", (0, 0), (-1, -1), "TOP"), ("LEFTPADDING", (0, 0), (0, 0), 0),
                                   ("RIGHTPADDING", (1, 0), (1, 0), 0)]))
        self.keep_with_heading([table])
        self.flow.append(Spacer(1, 6 * mm))

    def build(self, lines):
        i = 0
        while i < len(lines):
            line = lines[i].rstrip("\n")
            i += 1
            if line.startswith("@table"):
                self.flush()
                rows = []
                while i < len(lines) and lines[i].strip() != "@end":
                    if lines[i].strip():
                        left, _, right = lines[i].partition("|")
                        rows.append([Paragraph(inline(left.strip()), cell), Paragraph(inline(right.strip()), cell)])
                    i += 1
                i += 1
                table = Table(rows, colWidths=[TEXT_WIDTH * 0.3, TEXT_WIDTH * 0.7])
                table.setStyle(TableStyle([("VALIGN", (0, 0), (-1, -1), "TOP"),
                                           ("LINEBELOW", (0, 0), (-1, -1), 0.25, colors.HexColor("#bbbbbb")),
                                           ("BOTTOMPADDING", (0, 0), (-1, -1), 4)]))
                self.flow.extend([table, Spacer(1, 4 * mm)])
            elif line.startswith("@beside ") or line.startswith("@under "):
                self.flush()
                kind, _, header = line[1:].partition(" ")
                block = []
                while i < len(lines) and lines[i].strip() != "@end":
                    block.append(lines[i].rstrip("\n"))
                    i += 1
                i += 1
                self.block(kind, header, block)
            elif line.startswith("@shot "):
                self.flush()
                name, _, text = line[len("@shot "):].partition("|")
                self.keep_with_heading([self.shot(name.strip(), TEXT_WIDTH, 150 * mm), Spacer(1, 2 * mm),
                                        Paragraph(inline(text.strip()), caption), Spacer(1, 4 * mm)])
            elif line.strip() == "@contents":
                self.flush()
                contents = TableOfContents(levelStyles=contents_levels, dotsMinLevel=0)
                self.flow.extend([PageBreak(), Paragraph("Contents", chapter), contents])
            elif line.startswith("@control "):
                fail("a control outside a picture's block: " + line)
            elif line.startswith("# "):
                self.flush()
                self.flow.append(PageBreak())
                self.flow.append(heading(line[2:], chapter, 0))
            elif line.startswith("## "):
                self.flush()
                self.flow.append(heading(line[3:], section, 1))
            elif line.startswith("- "):
                if self.paragraph:
                    self.flush()
                self.items.append(line[2:])
            elif not line.strip():
                self.flush()
            elif self.items:
                self.items[-1] += " " + line.strip()
            else:
                self.paragraph.append(line.strip())
        self.flush()
        missing = sorted(set(self.controls) - self.described)
        if missing:
            fail("the manual does not describe " +
                 ", ".join("%s %s (%s)" % (p, w, self.controls[(p, w)]) for p, w in missing))
        return self.flow


def write_page_map(document, path):
    lines = ["heading %d %d %s" % h for h in document.headings]
    lines += ["picture %s %d %.2f %.2f %.2f %.2f %.2f %.2f" % (p + (PAGE_WIDTH, PAGE_HEIGHT)) for p in document.pictures]
    with open(path + ".part", "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(path + ".part", path)


def render_pages(pdf, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run(["pdftoppm", "-r", "60", "-png", pdf, os.path.join(folder, "page")], check=True)


def main():
    if len(sys.argv) not in (7, 8):
        sys.exit(__doc__)
    name, version, source, shots, output, page_map = sys.argv[1:7]
    product = name + " " + version
    with open(source, encoding="utf-8") as f:
        lines = f.readlines()
    temporary = output + ".part"
    document = Manual(temporary, pagesize=A4, leftMargin=MARGIN, rightMargin=MARGIN, topMargin=18 * mm,
                      bottomMargin=18 * mm, title=TITLE, author="Brisvane", subject=product,
                      creator="Brisvane", invariant=1)
    document.multiBuild(Story(document, shots, read_controls(shots), product).build(lines))
    write_page_map(document, page_map)
    if len(sys.argv) == 8:
        render_pages(temporary, sys.argv[7])
    os.replace(temporary, output)


if __name__ == "__main__":
    main()
