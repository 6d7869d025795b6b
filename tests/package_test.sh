#!/usr/bin/env bash
# Packages and the release: cmake --install into a temporary prefix; the manual page; the .deb,
# the RPM and the tar.gz or zip that cpack makes (lintian, rpmlint, installed into and removed
# from a private root); release notes of any text in both package changelogs.
# Usage: package_test.sh install|deb|rpm|notes|debug BUILD_DIR | archive BUILD_DIR ARCHIVE_NAME
#        | manual MAN_PAGE
# The environment holds what the platform's row says of it (ZORVAN_DEB_ARCH, ZORVAN_RPM_ARCH,
# ZORVAN_TRIPLET), ZORVAN_VERSION, ZORVAN_SOURCE_DATE_EPOCH, ZORVAN_EMULATOR and
# ZORVAN_STRIP (the platform's strip).
set -u
source "$(dirname "$0")/lib.sh"
version=$ZORVAN_VERSION
source_dir=$(cd "$(dirname "$0")/.." && pwd)

# cpack as the README's one-platform commands run it, into $work (or the directory given), under
# a umask that keeps everything private (or the one given): the packing sets every mode itself.
pack() { # generator build-dir [umask [directory]]
    local into=${4:-$work}
    mkdir -p "$into"
    (cd "$into" && umask "${3:-077}" && cpack -G "$1" --config "$2/CPackConfig.cmake" -B "$into" >cpack.log 2>&1) ||
        { cat "$into/cpack.log"; fail "cpack -G $1 failed"; finish; }
}
# The package packed again under the umasks users have besides 077 is the same, byte for byte:
# 022, and 002, a Debian user's with a group of their own, which alone leaves files
# group-writable (077 and 022 take the same bits from a mode that adds to the group's).
same_under_umasks() { # generator build-dir package
    local umask
    for umask in 022 002; do
        pack "$1" "$2" $umask "$work/umask-$umask"
        cmp -s "$work/$3" "$work/umask-$umask/$3" || fail "$3 packed under umask 077 differs from $umask's"
    done
}
# A package's zorvan is the build's, stripped (in a Release build it is already), and carries
# no symbol table and no compiler's name (.comment).
same_as_built() { # shipped built description
    cp "$2" "$work/stripped"
    "$ZORVAN_STRIP" "$work/stripped"
    cmp -s "$1" "$work/stripped" || fail "$3 differs from the build's, stripped"
    stripped "$1" || fail "$3 has a symbol table, .comment or debug information"
}

# An RPM clean by rpmlint with the project's settings and its filters for its deliberate
# choices: no error and no warning.
rpmlint_clean() { # rpm binary-it-packs
    local filters=$work/filters.rpmlintrc
    cp "$source_dir/packaging/zorvan.rpmlintrc" "$filters"
    # A dynamic zorvan (a sanitizer build) needs no filter for a static one: rpmlint would
    # report it unused.
    if ! is_static "$2"; then
        sed -i '/statically-linked-binary\|position-independent/d' "$filters"
        # clang links AddressSanitizer's runtime into the program, and the runtime calls
        # gethostbyname: a sanitizer build's own, never shipped.
        readelf -sW "$2" | grep -q __asan_init && readelf -sW "$2" | grep -q gethostbyname &&
            echo 'addFilter("binary-or-shlib-calls-gethostbyname")' >>"$filters"
    fi
    # Debian 12's rpmlint 2.4 notes each manual page's section instead of its name (FilesCheck's
    # man_basenames), so it finds no page for any binary; Debian 13's 2.7 finds zorvan.1.gz, and
    # calls the filter unused.
    [[ $(rpmlint --version) == 2.4.* ]] && echo 'addFilter("no-manual-page-for-binary")' >>"$filters"
    rpmlint -c "$source_dir/packaging/rpmlint.toml" -r "$filters" "$1" >"$work/rpmlint.log" 2>&1
    grep -E '^zorvan|packages and' "$work/rpmlint.log"
    grep -q ' 0 errors, 0 warnings' "$work/rpmlint.log" || fail "rpmlint found errors or warnings"
}

# The README's install and removal lines of a release's package, for dpkg or rpm, sudo left out,
# their file named for this version and architecture: $readme_install and $readme_remove.
readme_package_lines() { # dpkg|rpm architecture
    local line
    line=$(grep -m 1 "^sudo $1 -i " "$source_dir/README.md")
    readme_install=$(sed 's/^sudo \([^#]*[^ #]\) *#.*/\1/' <<<"$line")
    readme_remove=$(sed -n 's/.*: sudo \(.*\) removes it$/\1/p' <<<"$line")
    readme_install=${readme_install//<version>/$version}
    readme_install=${readme_install//amd64/$2}
    readme_install=${readme_install//x86_64/$2}
    [[ -n $readme_install && -n $readme_remove ]] || { fail "the README gives no $1 lines: '$line'"; return 1; }
}

case $1 in
install)
    # The README's install lines and the uninstall line after each, as it gives them, from a
    # directory where build/ is this build: for one user, into a home of its own; for every user,
    # into a /usr/local as a fresh Debian has it (bin/ and share/man/, no man1/), in a mount
    # namespace of its own (root's, or a user namespace's), sudo left out. zorvan runs from
    # there and its page is where man looks; after the uninstall each tree is as it was.
    mapfile -t installs < <(grep -E '^(sudo )?cmake --install build ' "$source_dir/README.md")
    mapfile -t uninstalls < <(grep -E '^(sudo )?cmake -P build/uninstall.cmake$' "$source_dir/README.md")
    ((${#installs[@]} == 2 && ${#uninstalls[@]} == 2)) ||
        { fail "the README gives ${#installs[@]} install and ${#uninstalls[@]} uninstall lines, not 2 of each"; finish; }
    mkdir "$work/from" "$work/home" && ln -s "$2" "$work/from/build"
    # shellcheck disable=SC2016
    follow() { # install uninstall tree: the tree's listing before, installed, and after
        cd "$work/from" || return 1
        find "$3" | sort >"$work/before"
        eval "$1" >/dev/null || { echo "'$1' failed"; return 1; }
        local bin=$3/bin
        [[ $3 == /usr/local ]] || bin=$3/.local/bin
        runs_plain "$bin/zorvan" "'$1'"
        [[ -f ${bin%/bin}/share/man/man1/zorvan.1.gz ]] || echo "'$1' left no page in share/man/man1"
        # As any other user finds them, whatever the umask of the install: each directory on the
        # way searchable and listable, the page readable, the program readable and runnable.
        local path=${bin%/bin}/share/man/man1/zorvan.1.gz wants=r modes
        for path in "$path" "$bin/zorvan"; do
            while [[ $path == "$3"/* ]]; do
                modes=$(stat -c %A "$path")
                [[ ${modes:7:1} == r && ( $wants != *x* || ${modes:9:1} == x ) ]] ||
                    echo "'$1' left $path as $modes"
                path=${path%/*} wants=rx
            done
            wants=rx
        done
        # Where this is root indeed, nobody runs it.
        if [[ ${REAL_ROOT:-} == yes ]]; then
            runuser -u nobody -- ${ZORVAN_EMULATOR:+"$ZORVAN_EMULATOR"} "$bin/zorvan" /m >/dev/null 2>&1 ||
                echo "'$1': nobody cannot run $bin/zorvan"
        fi
        eval "$2" || { echo "'$2' failed"; return 1; }
        find "$3" | sort | diff "$work/before" - | sed 's/^/left or removed: /'
    }
    namespace=(-m) real_root=yes
    ((EUID == 0)) || namespace=(-r -m) real_root=no
    for i in 0 1; do
        for mask in 077 022; do
            if [[ ${installs[i]} == "sudo "* ]]; then
                # shellcheck disable=SC2016
                REAL_ROOT=$real_root unshare "${namespace[@]}" bash -c 'mount -t tmpfs tmpfs /usr/local &&
                    install -d -m 755 /usr/local/bin /usr/local/share /usr/local/share/man && umask "$5" &&
                    source "$1" && work=$2 && follow "$3" "$4" /usr/local' \
                    sh <(declare -f follow runs_plain run fail screen_count grouped mem_total_bytes) \
                    "$work" "${installs[i]#sudo }" "${uninstalls[i]#sudo }" $mask >"$work/out" 2>&1
            else
                (umask $mask && HOME=$work/home follow "${installs[i]}" "${uninstalls[i]}" "$work/home") >"$work/out" 2>&1
            fi
            [[ -s $work/out ]] &&
                fail "the README's '${installs[i]}', then '${uninstalls[i]}', under umask $mask: $(cat "$work/out")"
        done
    done
    ;;
manual)
    # From a narrow terminal to a wide one: no warning, and no word broken by a hyphen. The
    # widths are laid out side by side: this test is in the loop a contributor waits on.
    widths=(30 40 60 80 120 200)
    for width in "${widths[@]}"; do
        MANWIDTH=$width man --warnings -E UTF-8 -l "$2" >"$work/page-$width" 2>"$work/warnings-$width" &
    done
    wait
    for width in "${widths[@]}"; do
        [[ -s $work/warnings-$width ]] && fail "man --warnings at $width columns: $(cat "$work/warnings-$width")"
        broken=$(grep -n '[[:alpha:]]‐$' "$work/page-$width")
        [[ -z $broken ]] || fail "words hyphenated at $width columns: $broken"
    done
    cp "$work/page-80" "$work/page"
    for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES NOTES; do
        grep -q "^$section\$" "$work/page" || fail "no $section section"
    done
    grep -q 'zorvan \[/m\]' "$work/page" || fail "synopsis is not 'zorvan [/m]'"
    wide=$(sed -n '/^EXAMPLES$/,/^[A-Z]/p' "$work/page" | awk 'length > 72')
    [[ -z $wide ]] || fail "examples wider than 72 columns: $wide"
    # The page's footer carries the version and the date of its release in CHANGELOG.md.
    date=$(sed -n "s/^## \[$version\] - \([0-9-]*\)$/\1/p" "$source_dir/CHANGELOG.md")
    tail -n 1 "$work/page" | grep -q "zorvan $version *$date" ||
        fail "footer '$(tail -n 1 "$work/page")' is not 'zorvan $version ... $date'"
    ;;
deb)
    pack DEB "$2"
    deb=$work/zorvan_${version}_$ZORVAN_DEB_ARCH.deb
    [[ -f $deb ]] || { fail "no $(basename "$deb") made: $(ls "$work")"; finish; }
    same_under_umasks DEB "$2" "$(basename "$deb")"
    field() { dpkg-deb -f "$deb" "$1"; }
    [[ $(field Package) == zorvan && $(field Version) == "$version" && $(field Section) == utils &&
       $(field Architecture) == "$ZORVAN_DEB_ARCH" ]] || fail "control: $(dpkg-deb -f "$deb")"
    [[ -n $(field Maintainer) ]] || fail "no maintainer"
    package_texts "$2"
    field Description | cmp -s "$work/texts.debian" - ||
        fail "the .deb's Description is not packaging.cmake's: $(field Description)"
    # A static zorvan depends on nothing; a dynamic one on the C library at least.
    if is_static "$2/zorvan"; then
        [[ -z $(field Depends) ]] || fail "a static zorvan depends on $(field Depends)"
    else
        [[ $(field Depends) == *libc6* ]] || fail "a dynamic zorvan depends on '$(field Depends)'"
    fi
    contents=$(dpkg-deb -c "$deb" | awk '{ print $1, $6 }' | grep -v '/$' | sort | tr '\n' ' ')
    expected="-rw-r--r-- ./usr/share/doc/zorvan/changelog.gz -rw-r--r-- ./usr/share/doc/zorvan/copyright"
    expected+=" -rw-r--r-- ./usr/share/lintian/overrides/zorvan -rw-r--r-- ./usr/share/man/man1/zorvan.1.gz"
    expected+=" -rwxr-xr-x ./usr/bin/zorvan "
    [[ $contents == "$expected" ]] || fail "contents: $contents"
    dated_by "$deb" "$ZORVAN_SOURCE_DATE_EPOCH"
    dpkg-deb -x "$deb" "$work/unpacked"
    # The same bytes as the build's, whose architecture platform_facts holds against Debian's.
    same_as_built "$work/unpacked/usr/bin/zorvan" "$2/zorvan" "the .deb's zorvan"
    # The changelog's newest entry is this version's.
    [[ $(package_changelog_version "$deb") == "$version" ]] ||
        fail "changelog.gz does not begin with $version: $(head -n 1 "$work/changelog")"
    /usr/bin/python3 -c 'import sys, debian.copyright
debian.copyright.Copyright(open(sys.argv[1]), strict=True)' "$work/unpacked/usr/share/doc/zorvan/copyright" \
        2>"$work/dep5.err" || fail "copyright is not DEP-5: $(cat "$work/dep5.err")"
    # Another platform's .deb is linted with the release's, every one in one run of lintian.
    [[ -n $ZORVAN_EMULATOR ]] || lintian_clean "$deb"
    # The README's dpkg -i and -r, into a root of their own (root's alone): the machine's own
    # package database stays untouched. A package of another architecture goes in all the same.
    root=$work/root
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
    touch "$root/var/lib/dpkg/status"
    dpkg_root="dpkg --root=$root --log=/dev/null --force-script-chrootless --force-depends --force-architecture"
    readme_package_lines dpkg "$ZORVAN_DEB_ARCH" || finish
    (cd "$work" && eval "${readme_install/#dpkg/$dpkg_root}") >/dev/null || fail "the README's '$readme_install' failed"
    runs_plain "$root/usr/bin/zorvan" "the .deb's zorvan"
    (cd "$work" && eval "${readme_remove/#dpkg/$dpkg_root}") >/dev/null || fail "the README's '$readme_remove' failed"
    left=$(find "$root" -path "$root/var" -prune -o -type f -print)
    [[ -z $left ]] || fail "dpkg -r left $left"
    ;;
rpm)
    # A binary built before the last commit, older than the source date: rpmbuild alone would
    # keep its time (it only clamps later ones). Its own time comes back after the packing: a
    # binary older than its objects would be linked again by the next build of its tree.
    # (The trap runs at exit, where $2 is no longer this script's: the path is kept apart.)
    binary=$2/zorvan
    built=$(stat -c %Y "$binary")
    trap 'touch -d "@$built" "$binary"; rm -rf "$work"' EXIT
    touch -d "@$((ZORVAN_SOURCE_DATE_EPOCH - 86400))" "$2/zorvan"
    pack RPM "$2"
    rpm=$work/zorvan-$version-1.$ZORVAN_RPM_ARCH.rpm
    [[ -f $rpm ]] || { fail "no $(basename "$rpm") made: $(ls "$work")"; finish; }
    same_under_umasks RPM "$2" "$(basename "$rpm")"
    query() { rpm -qp --qf "$1" "$rpm" 2>/dev/null; }
    [[ $(query '%{NAME} %{VERSION} %{RELEASE} %{LICENSE} %{ARCH}') == "zorvan $version 1 MIT $ZORVAN_RPM_ARCH" ]] ||
        fail "header: $(rpm -qip "$rpm")"
    [[ -n $(query '%{PACKAGER}') ]] || fail "no packager"
    package_texts "$2"
    query '%{SUMMARY}\n%{DESCRIPTION}\n' | cmp -s "$work/texts.rpm" - ||
        fail "the RPM's summary and description are not packaging.cmake's: $(query '%{SUMMARY}\n%{DESCRIPTION}')"
    # Installed where it was built for: no prefix that rpm --relocate could move.
    [[ $(query '%{PREFIXES}') == "(none)" ]] || fail "relocatable, prefixes $(query '%{PREFIXES}')"
    # The architecture is one rpm itself knows (armhf is not: rpm calls it armv7hl).
    grep -Eq "^arch_canon:[[:space:]]+$ZORVAN_RPM_ARCH:" /usr/lib/rpm/rpmrc ||
        fail "rpm knows no architecture $ZORVAN_RPM_ARCH (arch_canon in /usr/lib/rpm/rpmrc)"
    dated_by "$rpm" "$ZORVAN_SOURCE_DATE_EPOCH"
    [[ $(package_changelog_version "$rpm") == "$version-1" ]] ||
        fail "%changelog does not begin with $version: $(head -n 1 "$work/changelog")"
    files=$(rpm_files "$rpm")
    [[ $files == "/usr/bin/zorvan /usr/share/licenses/zorvan /usr/share/licenses/zorvan/LICENSE /usr/share/man/man1/zorvan.1.gz " ]] ||
        fail "files: $files"
    rpmlint_clean "$rpm" "$2/zorvan"
    # Into a scratch root and out again, a package of another architecture too (rpm chroots
    # there: root's alone); zorvan runs from there, the same bytes as the build's. Debian's rpm
    # warns that alien is the way onto Debian itself: not what this is.
    # The README's rpm -i and -e, so.
    root=$work/rpmroot
    rpm_root="rpm --root $root --nodeps --ignorearch"
    readme_package_lines rpm "$ZORVAN_RPM_ARCH" || finish
    { rpm --root "$root" --initdb && (cd "$work" && eval "${readme_install/#rpm/$rpm_root}"); } 2>"$work/rpm.err" ||
        fail "the README's '$readme_install' failed: $(cat "$work/rpm.err")"
    same_as_built "$root/usr/bin/zorvan" "$2/zorvan" "the RPM's zorvan"
    runs_plain "$root/usr/bin/zorvan" "the RPM's zorvan"
    (cd "$work" && eval "${readme_remove/#rpm/${rpm_root% --ignorearch}}") 2>"$work/rpm.err" ||
        fail "the README's '$readme_remove' failed: $(cat "$work/rpm.err")"
    # What is left beside the package database (Debian's rpm keeps it in ~/.rpmdb).
    left=$(find "$root" \( -path "$root/var" -o -path "$root$HOME/.rpmdb" \) -prune -o -type f -print)
    [[ -z $left ]] || fail "rpm -e left $left"
    ;;
archive)
    # Packed as a stranger would: another time zone and a umask that keeps everything private;
    # the members' modes and times are the release's all the same.
    name=$3
    TZ=Pacific/Kiritimati pack External "$2"
    archive=$work/$name
    [[ -f $archive ]] || { fail "no $name made: $(ls "$work")"; finish; }
    same_under_umasks External "$2" "$name"
    case $name in
    *.zip)
        contents=$(unzip -Z1 "$archive" | sort | tr '\n' ' ')
        [[ $contents == "LICENSE README.txt zorvan.exe " ]] || fail "$name holds $contents"
        # Notepad before Windows 10 shows a text without CR LF line ends as one line.
        for text in README.txt LICENSE; do
            unzip -p "$archive" $text >"$work/$text"
            lines=$(wc -l <"$work/$text")
            [[ $lines -gt 10 && $(grep -c $'\r$' "$work/$text") == "$lines" ]] ||
                fail "$text does not end every line in CR LF"
        done
        dated_by "$archive" "$ZORVAN_SOURCE_DATE_EPOCH"
        unzip -Z "$archive" | awk '/^-/ { print $1 }' | sort -u >"$work/modes"
        grep -v '^-rw-r--r--$\|^-rwxr-xr-x$' "$work/modes" | grep -q . && fail "zip member modes: $(cat "$work/modes")"
        ;;
    *)
        contents=$(tar -tzvf "$archive" | awk '{ print $1, $2, $6 }' | sort | tr '\n' ' ')
        top=${name%.tar.gz}
        expected="-rw-r--r-- 0/0 $top/LICENSE -rw-r--r-- 0/0 $top/README -rw-r--r-- 0/0 $top/zorvan.1 -rwxr-xr-x 0/0 $top/zorvan "
        [[ $contents == "$expected" ]] || fail "$name holds $contents"
        dated_by "$archive" "$ZORVAN_SOURCE_DATE_EPOCH"
        tar -xzf "$archive" -C "$work"
        same_as_built "$work/$top/zorvan" "$2/zorvan" "the tar.gz's zorvan"
        runs_plain "$work/$top/zorvan" "the tar.gz's zorvan"
        grep -q "^zorvan $version for Linux" "$work/$top/README" || fail "README is not the users' one"
        # It says how the program is linked, as the program is.
        if is_static "$work/$top/zorvan"; then linking="linked statically"; else linking="the system's C library"; fi
        grep -q "^  zorvan     the program, .*$linking" "$work/$top/README" ||
            fail "README does not say that zorvan is $linking: $(grep '^  zorvan ' "$work/$top/README")"
        # The README's steps as a user follows them: each command it gives (an indented line
        # that starts with ./zorvan, man or sudo), run where the archive was unpacked, the
        # installs into a root as fresh Debian's (/usr/local/bin and share/man, no man1); then
        # the installed zorvan from elsewhere, its page found where man looks.
        root=$work/root
        mkdir -p "$root/usr/local/bin" "$root/usr/local/share/man"
        steps=0
        while IFS= read -r step; do
            step=${step#  } && step=${step%%  *}
            [[ $step == "sudo "* ]] && step=${step#sudo } && step=${step//\/usr\/local/$root/usr/local}
            # Where the program is another platform's, its emulator runs it, as a user's kernel would.
            [[ $step == ./zorvan* && -n ${ZORVAN_EMULATOR:-} ]] && step="$(printf %q "$ZORVAN_EMULATOR") $step"
            steps=$((steps + 1))
            (cd "$work/$top" && MANPAGER=cat MANWIDTH=80 eval "$step") >"$work/step.out" 2>&1 </dev/null ||
                fail "the tar.gz README's '$step': $(head -n 3 "$work/step.out")"
        done < <(grep -E '^  (\./zorvan|man |sudo )' "$work/$top/README")
        ((steps >= 5)) || fail "the tar.gz README gives $steps commands, not its 5"
        runs_plain "$root/usr/local/bin/zorvan" "zorvan installed as the tar.gz README says"
        [[ -f $root/usr/local/share/man/man1/zorvan.1 ]] || fail "the README's install left no manual page in man1/"
        ;;
    esac
    echo "$name: $contents"
    ;;
debug)
    # What cpack packs does not hang on the build type nor the linking: a Debug build (not
    # stripped by the compiler) linked dynamically packs as the release does, stripped, its .deb
    # depending on the C library.
    tree=$work/debug
    { cmake -S "$source_dir" -B "$tree" -DCMAKE_BUILD_TYPE=Debug -DZORVAN_STATIC=OFF -DBUILD_TESTING=OFF &&
        cmake --build "$tree"; } >"$work/debug.log" 2>&1 ||
        { tail -n 30 "$work/debug.log"; fail "the Debug build failed"; finish; }
    readelf -SW "$tree/zorvan" | grep -q '\.debug_info' || fail "the Debug build's zorvan has no debug information"
    is_static "$tree/zorvan" && fail "the Debug build's zorvan is not dynamic"
    archive=$(sed -n 's/^set(CPACK_ZORVAN_ARCHIVE "\(.*\)")$/\1/p' "$tree/CPackConfig.cmake")
    for check in deb rpm archive; do
        bash "$0" $check "$tree" "$archive" >"$work/$check.log" 2>&1 ||
            { cat "$work/$check.log"; fail "the Debug, dynamic build's $check check"; }
    done
    echo "debug: a Debug, dynamically linked build packs as the release does"
    ;;
notes)
    # The next release made as its maintainer makes it, Keep a Changelog's way: the Unreleased
    # heading becomes the next version's with today's date, and project() says that version (just
    # after a release, with no Unreleased heading, the newest release is made again). Its notes
    # are the project's own and crafted ones: of any text, lines as wide as CHANGELOG.md's widest
    # and one wider, a word wider than a line. Both package changelogs carry each note whole,
    # reflowed within 80 columns, as Debian's and rpm's own tools read them back; lintian and
    # rpmlint pass the packages.
    package_source
    tar -xzf "$2/zorvan-$version.tar.gz" -C "$work"
    tree=$work/zorvan-$version
    # The next version: the last component one up, as wide as it was (0.02 gives 0.03).
    next=$version
    if grep -qx '## \[Unreleased\]' "$source_dir/CHANGELOG.md"; then
        last=${version##*.}
        next=${version%.*}.$(printf "%0${#last}d" $((10#$last + 1)))
    fi
    width=$(awk '/^(- |  )/ && length > max { max = length } END { print max }' "$source_dir/CHANGELOG.md")
    # A note line of exactly the given width: "- " and numbered words (lintian calls a word
    # twice in a row a spelling error).
    line_of() { # width
        local line="- Wide" n=0
        while ((${#line} < $1)); do line+=" word$((++n))"; done
        line=${line:0:$1}
        [[ $line == *" " ]] && line=${line% }x
        printf '%s' "$line"
    }
    # shellcheck disable=SC2016
    notes=('- Semicolons; [brackets] and \backslashes\; "quotes", '"'single'"', ${CMAKE_COMMAND} and @VERSION@,'
        '  $(id) `id`, 100% %{name} %%, a trailing backslash \'
        '- # not a heading, <tags> & *stars*'
        "$(line_of "$width")" "  $(line_of "$width" | cut -c3-)"
        "$(line_of $((width + 1)))"
        "- A word wider than a line: https://example.org/$(printf 'a%.0s' {1..90})/index.html, then more"
        '  and more words.')
    NOTES=$(printf '%s\n' "${notes[@]}") HEADING="## [$next] - $(date -u +%F)" awk '
        !done && /^## \[/ { print ($0 == "## [Unreleased]" ? ENVIRON["HEADING"] : $0); print ""
                            print ENVIRON["NOTES"]; done = 1; next }
        { print }' "$source_dir/CHANGELOG.md" >"$tree/CHANGELOG.md"
    sed -i "s/^project(zorvan VERSION $version /project(zorvan VERSION $next /" "$tree/CMakeLists.txt"
    # With SOURCE_DATE_EPOCH set, as rebuilders set it: every member carries it, not the
    # changelog's date. Not the day of any release in CHANGELOG.md: 2023-11-14 22:13:20 UTC.
    epoch=1700000000
    { SOURCE_DATE_EPOCH=$epoch cmake -S "$tree" -B "$tree/build" -DBUILD_TESTING=OFF && cmake --build "$tree/build" &&
        (cd "$tree/build" && cpack -G DEB && cpack -G RPM); } >"$work/notes.log" 2>&1 ||
        { tail -n 40 "$work/notes.log"; fail "the release of such notes did not build and pack"; finish; }
    deb=$tree/build/zorvan_${next}_$ZORVAN_DEB_ARCH.deb
    rpm=$tree/build/zorvan-$next-1.$ZORVAN_RPM_ARCH.rpm
    markdown_notes "$tree/CHANGELOG.md" newest >"$work/expected"
    for format in debian rpm; do
        package=$deb
        [[ $format == rpm ]] && package=$rpm
        package_changelog_notes "$package" newest >"$work/$format.got"
        cp "$work/changelog.lines" "$work/$format.lines"
        cmp -s "$work/expected" "$work/$format.got" ||
            fail "the $format changelog's notes: $(diff "$work/expected" "$work/$format.got")"
    done
    # Within 80 columns but for a word that no line holds.
    for format in debian rpm; do
        wide=$(awk 'length > 80 && !/example\.org/' "$work/$format.lines")
        [[ -z $wide ]] || fail "$format changelog lines wider than 80 columns: $wide"
    done
    grep -q 'https://example.org/a*/index.html,$' "$work/debian.lines" || fail "the long word is not whole on a line"
    dated_by "$deb" $epoch
    dated_by "$rpm" $epoch
    lintian_clean "$deb"
    rpmlint_clean "$rpm" "$tree/build/zorvan"
    echo "notes: $(wc -l <"$work/expected") notes of $next whole in both changelogs, each within 80 columns:"
    cat "$work/debian.lines"
    ;;
esac
finish
