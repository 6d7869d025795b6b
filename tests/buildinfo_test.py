"""A release's buildinfo read as Debian's tools read a .buildinfo, with python3-debian's deb822
parser: one paragraph, of this source and version, built with SOURCE_DATE_EPOCH at the epoch, its
sums those of every artifact but SHA256SUMS and itself. Prints what the release test checks
further, a line each: "package NAME" for each of Installed-Build-Depends (NAME:ARCH where dpkg
qualifies it), "source SHA256 SIZE NAME.dsc" for each of Built-From-Source. Exits 1 after naming
each fault.
Usage: /usr/bin/python3 buildinfo_test.py BUILDINFO DIST_DIR EPOCH VERSION
"""
import hashlib
import os
import re
import sys

from debian import deb822

buildinfo_path, dist, epoch, version = sys.argv[1:5]
faults = []


def fault(text):
    faults.append(text)
    print("FAIL: buildinfo: " + text)


with open(buildinfo_path, encoding="utf-8") as file:
    paragraphs = list(deb822.Deb822.iter_paragraphs(file))
if len(paragraphs) != 1:
    fault(f"{len(paragraphs)} paragraphs, not one")
    sys.exit(1)
info = paragraphs[0]


def lines(name):
    return [line.strip() for line in info.get(name, "").split("\n") if line.strip()]


for name, expected in [("Source", "zorvan"), ("Version", version)]:
    if info.get(name) != expected:
        fault(f"{name} is {info.get(name)!r}, not {expected!r}")
if f'SOURCE_DATE_EPOCH="{epoch}"' not in lines("Environment"):
    fault(f"Environment is {info.get('Environment')!r}")

expected_sums = []
for name in sorted(os.listdir(dist)):
    if name == "SHA256SUMS" or name.endswith(".buildinfo"):
        continue
    with open(os.path.join(dist, name), "rb") as file:
        data = file.read()
    expected_sums.append(f"{hashlib.sha256(data).hexdigest()} {len(data)} {name}")
sums = lines("Checksums-Sha256")
if sorted(sums) != sorted(expected_sums):
    fault(f"Checksums-Sha256 differs from the artifacts: {sorted(set(sums) ^ set(expected_sums))}")

for entry in lines("Installed-Build-Depends"):
    match = re.fullmatch(r"([a-z0-9][a-z0-9.+-]+(?::[a-z0-9-]+)?) \(= [^ ()]+\),?", entry)
    if not match:
        fault(f"Installed-Build-Depends: {entry!r} is no 'package (= version)'")
        continue
    print(f"package {match.group(1)}")
for entry in lines("Built-From-Source"):
    if not re.fullmatch(r"[0-9a-f]{64} [0-9]+ [a-z0-9][a-z0-9.+-]*_[^ /_]+\.dsc", entry):
        fault(f"Built-From-Source: {entry!r} is no 'sha256 size name_version.dsc'")
    print(f"source {entry}")
sys.exit(1 if faults else 0)
