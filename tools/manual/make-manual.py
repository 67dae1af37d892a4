#!/usr/bin/python3
"""Typesets the user manual from its text source and the panel pictures of the "bg" asset box.

    make-manual.py SOURCE ASSET_BOX_FOLDER OUTPUT_PDF

The source is plain text: "# " starts a chapter, "## " a section, "- " a list item,
"@picture FRAME | caption" places the panel picture FRAME (an entry of the "bg" box without
"@2x.png"), "@table" ... "@end" a two-column table of "left | right" rows; blank lines end
paragraphs. The same inputs give the same bytes: the document is written in reportlab's
invariant mode (fixed dates and document id) and the pictures are scaled deterministically.
"""
import glob
import io
import os
import sys
import zipfile

from PIL import Image as PilImage
from reportlab import rl_config
from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import ParagraphStyle
from reportlab.lib.units import mm
from reportlab.platypus import (Image, KeepTogether, ListFlowable, ListItem, PageBreak, Paragraph,
                                SimpleDocTemplate, Spacer, Table, TableStyle)

rl_config.invariant = 1

TITLE = "Brisvane Quibs - User Manual"
ink = colors.HexColor("#2b2723")
accent = colors.HexColor("#c1272d")
body = ParagraphStyle("body", fontName="Helvetica", fontSize=10, leading=14, textColor=ink, spaceAfter=6)
chapter = ParagraphStyle("chapter", parent=body, fontName="Helvetica-Bold", fontSize=18, leading=22,
                         spaceBefore=6, spaceAfter=10, textColor=accent)
section = ParagraphStyle("section", parent=body, fontName="Helvetica-Bold", fontSize=12, leading=16,
                         spaceBefore=8, spaceAfter=4)
caption = ParagraphStyle("caption", parent=body, fontName="Helvetica-Oblique", fontSize=9, alignment=1)
cell = ParagraphStyle("cell", parent=body, spaceAfter=0)
cover = ParagraphStyle("cover", parent=chapter, fontSize=28, leading=34, alignment=1, spaceBefore=80)


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def inline(text):
    # *bold* spans
    parts = escape(text).split("*")
    return "".join(p if i % 2 == 0 else "<b>%s</b>" % p for i, p in enumerate(parts))


def panel_pictures(box_folder):
    boxes = sorted(glob.glob(os.path.join(box_folder, "bg", "*.box")))
    if len(boxes) != 1:
        sys.exit("expected one box in %s/bg, found %d" % (box_folder, len(boxes)))
    pictures = {}
    with zipfile.ZipFile(boxes[0]) as box:
        for name in box.namelist():
            if name.endswith("@2x.png"):
                image = PilImage.open(io.BytesIO(box.read(name))).convert("RGB")
                # Half the 2x frame: the panel at its size on screen.
                image = image.resize((image.width // 2, image.height // 2), PilImage.LANCZOS)
                pictures[name[: -len("@2x.png")]] = image
    return pictures


def picture(pictures, frame, text, width):
    if frame not in pictures:
        sys.exit("no panel picture " + frame)
    image = pictures[frame]
    height = width * image.height / image.width
    if height > 150 * mm:
        width, height = width * 150 * mm / height, 150 * mm
    png = io.BytesIO()
    image.save(png, format="PNG", optimize=False)
    png.seek(0)
    return KeepTogether([Image(png, width=width, height=height), Spacer(1, 2 * mm),
                         Paragraph(inline(text), caption), Spacer(1, 4 * mm)])


def story(source_lines, pictures, width):
    flow = [Paragraph(escape(TITLE), cover), Spacer(1, 10 * mm),
            Paragraph("Quib MORVIKET 1.2.5", ParagraphStyle("sub", parent=section, alignment=1)), PageBreak()]
    paragraph, items, table = [], [], None

    def flush():
        nonlocal paragraph, items
        if paragraph:
            flow.append(Paragraph(inline(" ".join(paragraph)), body))
            paragraph = []
        if items:
            flow.append(ListFlowable([ListItem(Paragraph(inline(i), body), leftIndent=12) for i in items],
                                     bulletType="bullet", start="\u2022", leftIndent=12))
            items = []

    first_chapter = True
    for raw in source_lines:
        line = raw.rstrip("\n")
        if table is not None:
            if line.strip() == "@end":
                t = Table([[Paragraph(inline(a), cell), Paragraph(inline(b), cell)] for a, b in table],
                          colWidths=[width * 0.3, width * 0.7])
                t.setStyle(TableStyle([("VALIGN", (0, 0), (-1, -1), "TOP"),
                                       ("LINEBELOW", (0, 0), (-1, -1), 0.25, colors.HexColor("#bbbbbb")),
                                       ("BOTTOMPADDING", (0, 0), (-1, -1), 4)]))
                flow.extend([t, Spacer(1, 4 * mm)])
                table = None
            elif line.strip():
                left, _, right = line.partition("|")
                table.append((left.strip(), right.strip()))
            continue
        if line.startswith("# "):
            flush()
            if not first_chapter:
                flow.append(PageBreak())
            first_chapter = False
            flow.append(Paragraph(inline(line[2:]), chapter))
        elif line.startswith("## "):
            flush()
            flow.append(Paragraph(inline(line[3:]), section))
        elif line.startswith("- "):
            if paragraph:
                flush()
            items.append(line[2:])
        elif line.startswith("@picture "):
            flush()
            frame, _, text = line[len("@picture "):].partition("|")
            flow.append(picture(pictures, frame.strip(), text.strip(), width))
        elif line.strip() == "@table":
            flush()
            table = []
        elif not line.strip():
            flush()
        elif items:
            items[-1] += " " + line.strip()
        else:
            paragraph.append(line.strip())
    flush()
    return flow


def page_footer(canvas, document):
    canvas.saveState()
    canvas.setFont("Helvetica", 8)
    canvas.setFillColor(ink)
    canvas.drawString(20 * mm, 10 * mm, TITLE)
    canvas.drawRightString(A4[0] - 20 * mm, 10 * mm, str(document.page))
    canvas.restoreState()


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, box_folder, output = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        lines = f.readlines()
    temporary = output + ".part"
    document = SimpleDocTemplate(temporary, pagesize=A4, leftMargin=20 * mm, rightMargin=20 * mm,
                                 topMargin=18 * mm, bottomMargin=18 * mm, title=TITLE, author="Brisvane",
                                 subject="Quib MORVIKET 1.2.5", creator="Brisvane", invariant=1)
    document.build(story(lines, panel_pictures(box_folder), A4[0] - 40 * mm),
                   onFirstPage=page_footer, onLaterPages=page_footer)
    os.replace(temporary, output)


if __name__ == "__main__":
    main()
