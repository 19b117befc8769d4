"""Reads a mail file with Python's email package and prints what a mail
program shows of it: the address headers, the subject, the body and each
attachment's name and type; the attachments are saved into the folder
given second."""
import os
import sys
from email import policy
from email.parser import BytesParser

with open(sys.argv[1], "rb") as file:
    message = BytesParser(policy=policy.default).parse(file)
for header in ("From", "To", "Cc", "Bcc", "Subject"):
    if message[header] is not None:
        print(f"{header}: {message[header]}")
body = message.get_body(preferencelist=("plain", "html"))
print(f"Body ({body.get_content_type()}): {body.get_content()}")
for part in message.iter_attachments():
    print(f"Attachment {part.get_filename()} ({part.get_content_type()})")
    with open(os.path.join(sys.argv[2], os.path.basename(part.get_filename())), "wb") as saved:
        saved.write(part.get_payload(decode=True))
