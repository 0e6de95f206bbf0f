#!/usr/bin/env python3
"""Writes character_references_table.inc: the named character references of HTML that end in ';',
sorted by name without the ';', each with its characters as UTF-8. Python's html.entities.html5 is
the list HTML defines. Run it again only if that list grows."""
import html.entities
import pathlib

entries = sorted((name[:-1], value) for name, value in html.entities.html5.items() if name.endswith(';'))


def c_string(text):
    return '"' + ''.join(f'\\x{b:02x}' for b in text.encode('utf-8')) + '"'


lines = ['// Written by generate_character_references.py from the named character references of HTML.',
         f'// {len(entries)} names, sorted by name (without the closing ";").']
for name, value in entries:
    lines.append(f'{{"{name}", {c_string(value)}}},')
pathlib.Path(__file__).with_name('character_references_table.inc').write_text('\n'.join(lines) + '\n')
