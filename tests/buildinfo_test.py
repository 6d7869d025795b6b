"""A release's buildinfo read as Debian's tools read a .buildinfo, with python3-debian's deb822
parser, and every field held against this machine: one paragraph, each field and no other, the
Debian release, the epoch, every artifact's sum and size, and each installed package with the
version dpkg has, qualified by its architecture where dpkg would (Multi-Arch: same, or another
architecture); the sources by their .dsc's sum, and tools from no package by name and version.
Prints what the release test checks further, a line each: "package NAME", "source SHA256 SIZE
NAME.dsc", "unpackaged NAME (= VERSION)". Exits 1 after naming each fault.
Usage: /usr/bin/python3 buildinfo_test.py BUILDINFO DIST_DIR EPOCH VERSION
"""
import hashlib
import os
import re
import subprocess
import sys

from debian import deb822

buildinfo_path, dist, epoch, version = sys.argv[1:5]
faults = []


def fault(text):
    faults.append(text)
    print("FAIL: buildinfo: " + text)


def dpkg_query(package, field):
    return subprocess.run(["dpkg-query", "-W", "-f", "${" + field + "}", package],
                          capture_output=True, text=True, check=False).stdout


with open(buildinfo_path, encoding="utf-8") as file:
    text = file.read()
paragraphs = list(deb822.Deb822.iter_paragraphs(text.splitlines(keepends=True)))
if len(paragraphs) != 1:
    fault(f"{len(paragraphs)} paragraphs, not one: a value with an empty line splits it")
    sys.exit(1)
if "\n\n" in text or not text.endswith("\n") or text.endswith("\n\n"):
    fault("an empty line inside or after the paragraph")
info = paragraphs[0]

fields = ["Format", "Source", "Version", "Build-Origin", "Build-Debian-Version",
          "Build-Architecture", "Environment", "Checksums-Sha256", "Installed-Build-Depends"]
optional = ["Built-From-Source", "Unpackaged-Build-Tools"]
for name in info:
    if name not in fields + optional:
        fault(f"a field {name} that no reader expects")
for name in fields:
    if name not in info:
        fault(f"no field {name}")
if faults:
    sys.exit(1)


def lines(name):
    """A multi-line field's lines, as deb822 gives its value: the first line empty."""
    value = info[name].split("\n")
    if value[0].strip():
        fault(f"{name} begins on its own line, not on the field's: {value[0]!r}")
    return [line.strip() for line in value[1:]]


with open("/etc/os-release", encoding="utf-8") as file:
    pretty = re.search(r'^PRETTY_NAME="?([^"\n]*)"?$', file.read(), re.M).group(1)
with open("/etc/debian_version", encoding="utf-8") as file:
    debian_version = file.readline().strip()
architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                              check=True).stdout.strip()
for name, expected in [("Format", "1.0"), ("Source", "zorvan"), ("Version", version),
                       ("Build-Origin", pretty), ("Build-Debian-Version", debian_version),
                       ("Build-Architecture", architecture)]:
    if info[name] != expected:
        fault(f"{name} is {info[name]!r}, not {expected!r}")
if lines("Environment") != [f'SOURCE_DATE_EPOCH="{epoch}"']:
    fault(f"Environment is {info['Environment']!r}")

expected_sums = []
for name in sorted(os.listdir(dist)):
    if name == "SHA256SUMS" or name.endswith(".buildinfo"):
        continue
    with open(os.path.join(dist, name), "rb") as file:
        data = file.read()
    expected_sums.append(f"{hashlib.sha256(data).hexdigest()} {len(data)} {name}")
sums = lines("Checksums-Sha256")
if sorted(sums) != sorted(expected_sums):
    fault("Checksums-Sha256 differs from the artifacts: "
          f"{sorted(set(sums) ^ set(expected_sums))}")

depends = lines("Installed-Build-Depends")
for number, entry in enumerate(depends):
    match = re.fullmatch(r"([a-z0-9][a-z0-9.+-]+)(?::([a-z0-9-]+))? \(= ([^ ()]+)\)(,?)", entry)
    if not match:
        fault(f"Installed-Build-Depends: {entry!r} is no 'package (= version)'")
        continue
    package, qualifier, installed, comma = match.groups()
    if bool(comma) != (number < len(depends) - 1):
        fault(f"Installed-Build-Depends: {entry!r}: a comma between entries, none after the last")
    name = f"{package}:{qualifier}" if qualifier else package
    have = dpkg_query(name, "Version")
    if have != installed:
        fault(f"{name} (= {installed}), while dpkg has {have or 'nothing'}")
        continue
    multi_arch = dpkg_query(name, "Multi-Arch")
    arch = dpkg_query(name, "Architecture")
    qualified = multi_arch == "same" or arch not in (architecture, "all")
    if qualified and qualifier != arch:
        fault(f"{name} is Multi-Arch: {multi_arch} of {arch}: named without :{arch}")
    if not qualified and qualifier:
        fault(f"{name}: qualified by {qualifier}, which dpkg would not")
    print(f"package {name}")
if "Built-From-Source" in info:
    for entry in lines("Built-From-Source"):
        if not re.fullmatch(r"[0-9a-f]{64} [0-9]+ [a-z0-9][a-z0-9.+-]*_[^ /_]+\.dsc", entry):
            fault(f"Built-From-Source: {entry!r} is no 'sha256 size name_version.dsc'")
        print(f"source {entry}")
# Tools from no Debian package: by name and the version they say, never by a path of this machine.
if "Unpackaged-Build-Tools" in info:
    tools = lines("Unpackaged-Build-Tools")
    for number, entry in enumerate(tools):
        match = re.fullmatch(r"([A-Za-z0-9][A-Za-z0-9.+_-]*) \(= ([^ ()/]+)\)(,?)", entry)
        if not match or bool(match.group(3)) != (number < len(tools) - 1):
            fault(f"Unpackaged-Build-Tools: {entry!r} is no 'name (= version)' in a list")
            continue
        print(f"unpackaged {match.group(1)} (= {match.group(2)})")
sys.exit(1 if faults else 0)
