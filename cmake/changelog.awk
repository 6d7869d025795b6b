# CHANGELOG.md to the package changelogs: writes out/debian (the .deb's), out/debian-source (with
# Debian's revision 1) and out/rpm. Each note is carried byte for byte, reflowed within 79
# columns as dch does (greedy, between words).
# Usage: awk -v out=DIR -v contact=NAME -f changelog.awk CHANGELOG.md
function fail(why) { print "CHANGELOG.md: " why > "/dev/stderr"; failed = 1; exit 1 }
function date(format,    command, said) {
    command = "LC_ALL=C date -u -d " day " '+" format "'"
    if ((command | getline said) <= 0 || close(command)) fail("'" day "' is no date")
    return said
}
function wrap(text, first, rest,    line, word, bare, wrapped) {
    while (match(text, /^ *[^ ]+/)) {
        word = substr(text, 1, RLENGTH); text = substr(text, RLENGTH + 1)
        bare = word; sub(/^ +/, "", bare)
        if (line == "") line = first bare
        else if (length(line word) <= 79) line = line word
        else { wrapped = wrapped line "\n"; line = rest bare }
    }
    return wrapped line "\n"
}
function flush_note() {
    if (note == "") return
    debian = debian wrap(note, "  * ", "    ")
    rpm = rpm wrap(note, "- ", "  ")
    note = ""
}
function flush_release() {
    flush_note()
    if (version == "") return
    trailer = "\n -- " contact "  " date("%a, %d %b %Y") " 00:00:00 +0000\n"
    printf "%szorvan (%s) unstable; urgency=medium\n\n%s%s", sep, version, debian, trailer > (out "/debian")
    printf "%szorvan (%s-1) unstable; urgency=medium\n\n%s%s", sep, version, debian, trailer > (out "/debian-source")
    gsub(/%/, "%%", rpm) # rpmbuild expands macros in %changelog too
    printf "%s* %s %s - %s-1\n%s", sep, date("%a %b %d %Y"), contact, version, rpm > (out "/rpm")
    sep = "\n"; debian = rpm = version = ""
}
/^## \[Unreleased\]$/ && !releases { flush_release(); next }
/^## \[[0-9A-Za-z.~+-]+\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/ {
    flush_release()
    version = substr($2, 2, length($2) - 2); day = $4
    releases++
    next
}
/^## / { fail("'" $0 "' is not a '## [VERSION] - YYYY-MM-DD' heading") }
version != "" && /^- / { flush_note(); note = substr($0, 3); next }
version != "" && note != "" && /^  / { text = $0; sub(/^ +/, "", text); note = note " " text }
END {
    if (failed) exit 1
    flush_release()
    if (!releases) fail("no '## [VERSION] - YYYY-MM-DD' heading")
}
