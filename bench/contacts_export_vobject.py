#!/usr/bin/python3
"""The contacts export done with vobject and the csv module, for comparison
with contacts_export_bench: reads every card of a vCard file and writes the
same 117 columns (byte-order mark, CRLF rows).

Usage: /usr/bin/python3 bench/contacts_export_vobject.py BOOK.vcf OUT.csv
Prints "seconds <s>", the time of the export.
"""
import csv
import time

import vobject

from command_line import existing_file, parser

GROUPS = [("tel", 6, ["Phone Type - ", "Phone - "]), ("email", 6, ["Email Type - ", "Email - "]),
          ("adr", 3, ["Address Type - ", "Address Street - ", "Address City - ", "Address State - ",
                      "Address Postal Code - ", "Address Country - "]),
          ("url", 5, ["Url Type - ", "Url - "]),
          ("x-socialprofile", 10, ["Social Profile Type - ", "Social Profile Url - ", "Social Profile Username - ",
                                   "Social Profile UserIdentifier - ", "Social Profile Service - "])]
HEADER = ["identifier", "Name Prefix", "Given Name", "Middle Name", "Family Name", "Name Suffix", "Nickname",
          "Organization Name", "Department Name", "Job Title", "Phonetic Given Name", "Phonetic Middle Name",
          "Phonetic Family Name", "Phonetic Organization Name", "Notes"]
HEADER += [prefix + str(n) for _, entries, prefixes in GROUPS for n in range(1, entries + 1) for prefix in prefixes]


def text(card, name):
    return card.contents[name][0].value if name in card.contents else ""


def cells(card):
    name = card.n.value if "n" in card.contents else None
    org = card.org.value if "org" in card.contents else []
    row = [text(card, "uid"), name.prefix if name else "", name.given if name else "",
           name.additional if name else "", name.family if name else "", name.suffix if name else "",
           text(card, "nickname"), org[0] if org else "", org[1] if len(org) > 1 else "", text(card, "title"),
           text(card, "x-phonetic-first-name"), text(card, "x-phonetic-middle-name"),
           text(card, "x-phonetic-last-name"), text(card, "x-phonetic-org"), text(card, "note")]
    for key, entries, prefixes in GROUPS:
        values = card.contents.get(key, [])
        for n in range(entries):
            if n >= len(values):
                row += [""] * len(prefixes)
                continue
            line = values[n]
            label = ",".join(line.params.get("TYPE", []))
            if key == "adr":
                a = line.value
                row += [label, a.street, a.city, a.region, a.code, a.country]
            elif key == "x-socialprofile":
                row += [label, line.value, "", "", ""]
            else:
                row += [label, line.value]
    return row


def main(book, out):
    start = time.perf_counter()
    with open(book, encoding="utf-8") as f:
        cards = list(vobject.readComponents(f.read()))
    with open(out, "w", encoding="utf-8", newline="") as f:
        f.write("\ufeff")
        writer = csv.writer(f, lineterminator="\r\n")
        writer.writerow(HEADER)
        for card in cards:
            writer.writerow(cells(card))
    print(f"seconds {time.perf_counter() - start:.6f}")


if __name__ == "__main__":
    arguments = parser()
    arguments.add_argument("book", metavar="BOOK.vcf", type=existing_file)
    arguments.add_argument("out", metavar="OUT.csv")
    values = arguments.parse_args()
    main(values.book, values.out)
