"""Checks a contacts export against its address book.

Usage: contacts_csv_check.py EXPORT.csv ADDRESSBOOK.vcf

The CSV is read with the csv module, the vCard file with vobject (which
does not join quoted-printable soft line breaks: they are joined first).
Every card must have one row, in order, with its names, organisation,
note, phone numbers, e-mail and postal addresses in their columns.
Prints what differs and exits 1; exits 0 when all agree.
"""
import csv
import re
import sys

import vobject


def main(csv_path, vcf_path):
    with open(csv_path, encoding="utf-8", newline="") as f:
        if f.read(1) != "\ufeff":
            return ["the file does not start with the UTF-8 byte-order mark"]
        rows = list(csv.reader(f))
    with open(vcf_path, encoding="utf-8", newline="") as f:
        text = re.sub(r"=\r?\n", "", f.read())
    cards = list(vobject.readComponents(text))
    header, rows = rows[0], rows[1:]
    problems = []
    if len(header) != 117:
        problems.append(f"the header has {len(header)} columns")
    if len(rows) != len(cards):
        return problems + [f"{len(rows)} rows for {len(cards)} cards"]
    column = {name: i for i, name in enumerate(header)}

    def expect(n, name, want, row):
        got = row[column[name]]
        if got != want:
            problems.append(f"card {n}: {name} is {got!r}, not {want!r}")

    for n, (card, row) in enumerate(zip(cards, rows), 1):
        if len(row) != 117:
            problems.append(f"card {n}: {len(row)} cells")
            continue
        name = card.n.value
        expect(n, "Given Name", name.given, row)
        expect(n, "Family Name", name.family, row)
        if "uid" in card.contents:
            expect(n, "identifier", card.uid.value, row)
        if "org" in card.contents:
            expect(n, "Organization Name", card.org.value[0].replace("\\,", ","), row)
        expect(n, "Notes", card.note.value if "note" in card.contents else "", row)
        phones = [t.value.removeprefix("tel:") for t in card.contents.get("tel", [])][:6]
        for k, phone in enumerate(phones, 1):
            expect(n, f"Phone - {k}", phone, row)
        for k, email in enumerate([e.value for e in card.contents.get("email", [])][:6], 1):
            expect(n, f"Email - {k}", email, row)
        for k, adr in enumerate([a.value for a in card.contents.get("adr", [])][:3], 1):
            expect(n, f"Address Street - {k}", adr.street, row)
            expect(n, f"Address City - {k}", adr.city, row)
            expect(n, f"Address State - {k}", adr.region, row)
            expect(n, f"Address Postal Code - {k}", adr.code, row)
            expect(n, f"Address Country - {k}", adr.country, row)
    return problems


if __name__ == "__main__":
    problems = main(sys.argv[1], sys.argv[2])
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)
