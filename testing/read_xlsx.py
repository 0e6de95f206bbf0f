#!/usr/bin/python3
"""Reads an .xlsx file with openpyxl and prints what it holds as JSON, so that tests can
compare a saved workbook with what an independent reader sees."""
import json
import sys

import openpyxl


def value_of(cell):
    v = cell.value
    if isinstance(v, bool):
        return {"bool": v}
    if isinstance(v, (int, float)):
        return {"number": float(v)}
    return {"text": v}


def main(path):
    book = openpyxl.load_workbook(path)
    sheets = []
    for ws in book.worksheets:
        cells = {}
        # Only the stored cells: a sheet with one value in its last cell must not be walked whole.
        for _, cell in sorted(ws._cells.items()):
            if cell.value is None and cell.hyperlink is None:
                continue
            entry = value_of(cell)
            if cell.font is not None and cell.font.b:
                entry["bold"] = True
            if cell.font is not None and cell.font.i:
                entry["italic"] = True
            if cell.font is not None and cell.font.u:
                entry["underline"] = True
            if cell.number_format and cell.number_format != "General":
                entry["format"] = cell.number_format
            if cell.alignment is not None and cell.alignment.wrap_text:
                entry["wrap"] = True
            if cell.alignment is not None and cell.alignment.horizontal:
                entry["align"] = cell.alignment.horizontal
            if cell.font is not None and cell.font.color is not None and cell.font.color.rgb:
                entry["color"] = str(cell.font.color.rgb)[-6:]
            if cell.fill is not None and cell.fill.fill_type == "solid":
                entry["fill"] = str(cell.fill.fgColor.rgb)[-6:]
            if cell.hyperlink is not None:
                if cell.hyperlink.target:
                    entry["link"] = cell.hyperlink.target
                if cell.hyperlink.location:
                    entry["location"] = cell.hyperlink.location
            cells[cell.coordinate] = entry
        sheets.append({
            "name": ws.title,
            "hidden": ws.sheet_state != "visible",
            "cells": cells,
            "merges": sorted(str(r) for r in ws.merged_cells.ranges),
            "widths": {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth},
            "hiddenRows": sorted(i for i, d in ws.row_dimensions.items() if d.hidden),
            "hiddenColumns": sorted(k for k, d in ws.column_dimensions.items() if d.hidden),
            "selection": ws.sheet_view.selection[0].activeCell if ws.sheet_view.selection else "A1",
        })
    print(json.dumps({"active": book.active.title, "sheets": sheets}))


if __name__ == "__main__":
    main(sys.argv[1])
