#!/usr/bin/env bash
# zorvan as distributions build it, from the source release made as the release makes it:
#   source    unpacked into an empty directory and built, tested and installed into a staging
#             root there without network (unshare -n), without git, without another platform's
#             compiler, and as a host that no row of the platform table names;
#   hardened  linked dynamically with Debian's hardening flags from dpkg-buildflags, without a
#             warning; the flags must reach the binary (PIE, RELRO, BIND_NOW, stack protector,
#             fortified calls), installed with DESTDIR and a prefix into GNUInstallDirs' paths;
#   rpm       rpmbuild -ba of the RPM build file with Fedora's flags, %check running the tests;
#   makepkg   Arch's makepkg of the PKGBUILD with Arch's flags (root runs it as nobody: makepkg
#             refuses root), check() running the tests;
#   debian    dpkg-buildpackage of the Debian source package, its upstream tarball the source
#             release, without network, dh_auto_test running the tests; lintian on all it made.
# Each distribution's binary is checked as the hardened one is, its package's dependencies
# against the libraries it needs, and each recipe must refuse a tarball that fails its checksum.
# The source release, the RPM build file and the PKGBUILD are what `package_source` of the build
# makes, as doc/distributions.md has a packager make them.
# Usage: distribution_test.sh source|hardened|rpm|makepkg|debian
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
version=$ZORVAN_VERSION
chmod 755 "$work"

# A distribution's binary: dynamic, a PIE with RELRO, bound at start, with the stack protector and
# fortified calls, as its flags ask; and it runs.
hardened() { # binary who
    local symbols fortified runs
    needed "$1" | grep -q '^libc\.so' || fail "$2: not linked dynamically against the C library"
    readelf -hW "$1" | grep -q 'Type: *DYN' || fail "$2: not a position-independent executable"
    readelf -lW "$1" | grep -q GNU_RELRO || fail "$2: no RELRO segment"
    readelf -dW "$1" | grep -Eq 'BIND_NOW|FLAGS_1.*NOW' || fail "$2: not bound at start (no BIND_NOW)"
    symbols=$(readelf --dyn-syms -W "$1")
    grep -q __stack_chk_fail <<<"$symbols" || fail "$2: no stack protector (__stack_chk_fail)"
    fortified=$(grep -o '__[a-z]*_chk' <<<"$symbols" | grep -v __stack_chk | sort -u | tr '\n' ' ')
    [[ -n $fortified ]] || fail "$2: no fortified call (__*_chk)"
    echo "$2: PIE, RELRO, BIND_NOW, __stack_chk_fail; fortified: $fortified"
    runs_plain "$1" "$2"
}
# Fedora's and Arch's flags as their own configurations give them (redhat-rpm-config's optflags
# and build_ldflags; makepkg.conf), stated here: Debian's rpm and makepkg come with almost none.
# Debian's gcc, unlike theirs, needs the stack protector asked for.
distribution_cflags="-O2 -pipe -Wp,-D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection -fcf-protection"
distribution_ldflags="-Wl,-O1,--sort-common,--as-needed,-z,relro,-z,now"

package_source
tarball=$work/zorvan-$version.tar.gz
for made in "zorvan-$version.tar.gz" zorvan-rpm PKGBUILD debian; do
    cp -r "$ZORVAN_BUILD_DIR/$made" "$work/"
done

case $1 in
source)
    # The recipes show a user the texts of the packages: the RPM build file's Summary and
    # %description, the PKGBUILD's pkgdesc and the Debian source package's Description.
    package_texts "$ZORVAN_BUILD_DIR"
    { sed -n 's/^Summary: *//p' "$work/zorvan-rpm"; sed -n '/^%description$/,/^$/p' "$work/zorvan-rpm" | sed '1d;$d'; } |
        cmp -s "$work/texts.rpm" - || fail "zorvan-rpm's Summary and %description are not packaging.cmake's"
    sed -n "s/^pkgdesc='\(.*\)'\$/\1/p" "$work/PKGBUILD" | cmp -s <(head -n 1 "$work/texts.rpm") - ||
        fail "the PKGBUILD's pkgdesc is not packaging.cmake's summary: $(grep pkgdesc "$work/PKGBUILD")"
    # The Description is the control file's last field.
    sed -n '/^Description: /,$p' "$work/debian/control" | sed 's/^Description: //' | sed '/^$/d' |
        cmp -s "$work/texts.debian" - ||
        fail "debian/control's Description is not packaging.cmake's: $(sed -n '/^Description:/,$p' "$work/debian/control")"
    # What git tracks is in it, and nothing else, where this is a checkout: a missing one fails
    # here even when the build below does not need it.
    listing=$(tar -tzf "$tarball" | sed "s,^zorvan-$version/,," | LC_ALL=C sort)
    if command -v git >/dev/null && git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
        tracked=$(git -C "$source_dir" ls-files | LC_ALL=C sort)
        differ=$(diff <(echo "$listing") <(echo "$tracked") | grep '^[<>]')
        [[ -z $differ ]] ||
            fail "the source tarball is not what git tracks (<: the tarball's): $differ"
    else
        echo "NOTE: not a git checkout: the tarball's files are held by its build alone"
    fi
    grep -q '^build' <<<"$listing" && fail "the source tarball holds a build tree"
    dated_by "$tarball" "$ZORVAN_SOURCE_DATE_EPOCH"
    # The README's way from the source tarball to a run, as printed: its tar line, then its
    # build-and-run line, where the tarball was downloaded.
    get=$(grep -m 1 '^tar -xzf zorvan-<version>\.tar\.gz' "$source_dir/README.md")
    build=$(grep -m 1 '^cmake -S \. -B build -DBUILD_TESTING=OFF && .* && build/zorvan$' "$source_dir/README.md")
    # They are for every user: as root, nobody follows them too, in a home of its own.
    users=("$(id -un)")
    ((EUID == 0)) && users+=(nobody)
    [[ -n $get && -n $build ]] || { fail "the README gives no tar line or no build-and-run line"; users=(); }
    for user in "${users[@]}"; do
        dir=$work/download-$user
        mkdir -p "$dir/home" && cp "$tarball" "$dir/"
        runner=()
        if [[ $user != "$(id -un)" ]]; then
            chmod 755 "$work" && chown -R "$user" "$dir"
            runner=(runuser -u "$user" --)
        fi
        # shellcheck disable=SC2016
        if ! "${runner[@]}" env HOME="$dir/home" bash -c 'cd "$1" && eval "$2"' sh "$dir" \
            "${get//<version>/$version} && $build" >"$dir.log" 2>&1; then
            fail "the README's '$get' and '$build' as $user failed: $(tail -n 5 "$dir.log")"
        elif [[ $(screen_count "$dir.log" TotalPhysicalMemory) != "$(grouped "$(mem_total_bytes)")" ]]; then
            fail "the README's build-and-run line as $user showed no screen of this machine: $(tail -n 5 "$dir.log")"
        fi
    done
    mkdir "$work/empty"
    tar -xzf "$tarball" -C "$work/empty"
    # git, where installed, cannot run in there: an empty file without exec bits over it.
    : >"$work/no-git"
    # shellcheck disable=SC2016
    unshare -mn bash -c 'set -e
        git=$(command -v git || true)
        if [ -n "$git" ]; then mount --bind "$1/no-git" "$git"; fi
        cd "$1/empty/zorvan-$2"
        cmake -S . -B build -DZORVAN_PLATFORM= -DZORVAN_OTHER_PLATFORMS=OFF
        cmake --build build -j2
        DESTDIR="$1/stage" cmake --install build --prefix /usr
        exec bash "$3/cross_suite.sh" build -LE lint' \
        sh "$work" "$version" "$(dirname "$0")" >"$work/build.log" 2>&1
    status=$?
    # Its own suite's output stays in a log of its own, beside this build's.
    log=$ZORVAN_BUILD_DIR/distribution_source.log
    cp "$work/build.log" "$log"
    ((status == 0)) || fail "the source release did not build and pass offline: $log says why"
    grep -q "No row of cmake/platforms.txt for this build" "$work/build.log" ||
        fail "the build did not take itself for a host that no row names"
    echo "its suite: $(grep -E '% tests passed' "$work/build.log"), $(grep -c '(Skipped)$' "$work/build.log") skipped ($log)"
    [[ $(files_below "$work/stage") == "./usr/bin/zorvan ./usr/share/man/man1/zorvan.1.gz " ]] ||
        fail "installed $(files_below "$work/stage")"
    echo "source: $(basename "$tarball"), $(stat -c %s "$tarball") bytes, $(wc -l <<<"$listing") files"
    ;;
hardened)
    tar -xzf "$tarball" -C "$work"
    # Debian's flags, every hardening feature on, as debhelper hands them to CMake: in the
    # environment, CPPFLAGS (which CMake does not read) joined to CXXFLAGS, with the build type
    # None so that CMake adds none of its own.
    eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
    export CXXFLAGS="$CPPFLAGS $CXXFLAGS"
    echo "CXXFLAGS=$CXXFLAGS"
    echo "LDFLAGS=$LDFLAGS"
    { cmake -S "$work/zorvan-$version" -B "$work/build" -DCMAKE_BUILD_TYPE=None \
        -DCMAKE_INSTALL_PREFIX=/usr -DZORVAN_STATIC=OFF -DBUILD_TESTING=OFF \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON &&
        cmake --build "$work/build" -j2; } >"$work/build.log" 2>&1 ||
        { cat "$work/build.log"; fail "the hardened build failed"; finish; }
    hardened "$work/build/zorvan" hardened
    # DESTDIR and the prefix, into GNUInstallDirs' paths.
    DESTDIR=$work/root cmake --install "$work/build" >/dev/null || fail "cmake --install failed"
    [[ $(files_below "$work/root") == "./usr/bin/zorvan ./usr/share/man/man1/zorvan.1.gz " ]] ||
        fail "installed $(files_below "$work/root")"
    ;;
rpm)
    # As doc/distributions.md gives it for Debian: rpm has no database of the build dependencies here
    # (--nodeps), nor Fedora's tools for debuginfo packages; with Fedora's flags. Its stages'
    # scripts go in the work directory: in /var/tmp a failing one (the tampered case) stays.
    rpmbuild_here() { # directory stage...
        (cd "$1" && shift && rpmbuild "$@" --nodeps --define "_topdir $PWD/rpmbuild" \
            --define "_tmppath $PWD" \
            --define "_sourcedir $PWD" --define "debug_package %{nil}" \
            --define "optflags $distribution_cflags" --define "build_ldflags $distribution_ldflags" zorvan-rpm)
    }
    rpmbuild_here "$work" -ba >"$work/rpmbuild.log" 2>&1 ||
        { tail -n 60 "$work/rpmbuild.log"; fail "rpmbuild -ba failed"; finish; }
    grep -q '^+ ctest' "$work/rpmbuild.log" || fail "%check ran no tests"
    grep -E 'tests passed' "$work/rpmbuild.log"
    rpm=$(find "$work/rpmbuild/RPMS" -name "zorvan-$version-1.*.rpm")
    [[ -f $(find "$work/rpmbuild/SRPMS" -name "zorvan-$version-1.src.rpm") ]] || fail "no source RPM"
    [[ -n $rpm ]] || { fail "no binary RPM"; finish; }
    files=$(rpm_files "$rpm")
    # %license's directory is named with the version by older rpm (Debian's among them).
    files=${files//zorvan-$version/zorvan}
    [[ $files == "/usr/bin/zorvan /usr/share/licenses/zorvan /usr/share/licenses/zorvan/LICENSE /usr/share/man/man1/zorvan.1.gz " ]] ||
        fail "the RPM holds $files"
    # Its zorvan, and what the RPM requires for the libraries it is linked against.
    mkdir "$work/unpacked"
    rpm2archive - <"$rpm" | tar -xzf - -C "$work/unpacked" ./usr/bin/zorvan
    hardened "$work/unpacked/usr/bin/zorvan" "the RPM's zorvan"
    requires=$(rpm -qp --requires "$rpm" 2>/dev/null)
    while read -r library; do
        grep -q "^$library()" <<<"$requires" || fail "the RPM's zorvan needs $library, which the RPM does not require"
    done < <(needed "$work/unpacked/usr/bin/zorvan")
    # A tarball whose bytes are not the ones the recipe was filled with: %prep refuses it.
    mkdir "$work/tampered"
    cp "$work/zorvan-rpm" "$work/tampered/"
    { cat "$tarball"; printf '\0'; } >"$work/tampered/$(basename "$tarball")"
    rpmbuild_here "$work/tampered" -bp >"$work/tampered.log" 2>&1 && fail "rpmbuild took a tarball that fails its checksum"
    grep -q 'FAILED' "$work/tampered.log" || fail "rpmbuild's refusal does not name the checksum: $(tail -n 5 "$work/tampered.log")"
    echo "rpm: $(basename "$rpm") and its source RPM; requires $(needed "$work/unpacked/usr/bin/zorvan" | tr '\n' ' ')"
    ;;
makepkg)
    # As doc/distributions.md gives it for Debian, with Arch's flags from a makepkg.conf of its own.
    makepkg_here() { # directory options...: as nobody when root (makepkg refuses root)
        local dir=$1 as_user=()
        shift
        cp "$work/PKGBUILD" "$dir/"
        { cat /etc/makepkg.conf
          echo "CFLAGS=\"$distribution_cflags\""
          echo "CXXFLAGS=\"$distribution_cflags\""
          echo "LDFLAGS=\"$distribution_ldflags\""; } >"$dir/makepkg.conf"
        if ((EUID == 0)); then
            chown -R nobody: "$dir"
            as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        fi
        # pacman is not here to check the dependencies: true stands in for it.
        (cd "$dir" && "${as_user[@]}" env HOME="$dir" PACMAN=true makepkg --config "$dir/makepkg.conf" \
            --nodeps --noconfirm "$@")
    }
    dir=$work/arch
    mkdir "$dir"
    cp "$tarball" "$dir/"
    makepkg_here "$dir" >"$work/makepkg.log" 2>&1 ||
        { tail -n 60 "$work/makepkg.log"; fail "makepkg failed"; finish; }
    grep -q 'Starting check()' "$work/makepkg.log" || fail "makepkg ran no check()"
    grep -E 'tests passed' "$work/makepkg.log"
    package=$(find "$dir" -name "zorvan-$version-1-*.pkg.tar.*")
    [[ -n $package ]] || { fail "no package made: $(ls "$dir")"; finish; }
    files=$(tar -tf "$package" | grep -v '^\.' | grep -v '/$' | sort | tr '\n' ' ')
    [[ $files == "usr/bin/zorvan usr/share/licenses/zorvan/LICENSE usr/share/man/man1/zorvan.1.gz " ]] ||
        fail "the package holds $files"
    # Its zorvan, and the libraries it needs against what the package depends on: glibc's alone.
    mkdir "$work/unpacked"
    tar -xf "$package" -C "$work/unpacked" usr/bin/zorvan
    hardened "$work/unpacked/usr/bin/zorvan" "the Arch package's zorvan"
    depends=$(tar -xOf "$package" .PKGINFO | sed -n 's/^depend = //p' | tr '\n' ' ')
    [[ $depends == "glibc " ]] || fail "the Arch package depends on $depends, not glibc alone"
    while read -r library; do
        [[ $library =~ ^(libc|libm|ld-linux-x86-64)\.so ]] ||
            fail "the Arch package's zorvan needs $library, which glibc does not bring"
    done < <(needed "$work/unpacked/usr/bin/zorvan")
    # A tarball whose bytes are not the ones the recipe was filled with: makepkg refuses it.
    mkdir "$work/tampered"
    { cat "$tarball"; printf '\0'; } >"$work/tampered/$(basename "$tarball")"
    makepkg_here "$work/tampered" --verifysource >"$work/tampered.log" 2>&1 &&
        fail "makepkg took a tarball that fails its checksum"
    grep -q 'FAILED' "$work/tampered.log" || fail "makepkg's refusal does not name the checksum: $(tail -n 5 "$work/tampered.log")"
    echo "makepkg: $(basename "$package"), depends on $depends"
    ;;
debian)
    # As doc/distributions.md gives it: the source release as the upstream tarball, debian/ beside it,
    # built offline (unshare -n).
    dir=$work/debian-build
    mkdir "$dir"
    cp "$tarball" "$dir/zorvan_$version.orig.tar.gz"
    tar -xzf "$tarball" -C "$dir"
    cp -r "$work/debian" "$dir/zorvan-$version/"
    (cd "$dir/zorvan-$version" && unshare -n dpkg-buildpackage -us -uc -j2) >"$work/debian.log" 2>&1 ||
        { tail -n 60 "$work/debian.log"; fail "dpkg-buildpackage failed"; finish; }
    grep -q 'ctest --test-dir' "$work/debian.log" || fail "dh_auto_test ran no tests"
    grep -E 'tests passed' "$work/debian.log"
    arch=$(dpkg-architecture -qDEB_HOST_ARCH)
    deb=$dir/zorvan_$version-1_$arch.deb
    for made in "zorvan_$version-1.dsc" "zorvan_$version-1.debian.tar.xz" "zorvan_$version-1_$arch.deb"; do
        [[ -f $dir/$made ]] || fail "no $made: $(ls "$dir")"
    done
    [[ -f $deb ]] || finish
    # Its zorvan, as Debian links it; the package depends on the C library it needs.
    dpkg-deb -x "$deb" "$work/unpacked"
    hardened "$work/unpacked/usr/bin/zorvan" "the Debian package's zorvan"
    [[ $(dpkg-deb -f "$deb" Depends) == *libc6* ]] ||
        fail "the Debian package depends on '$(dpkg-deb -f "$deb" Depends)', not the C library"
    # Its changelog's newest entry is this version's, revision 1.
    [[ $(dpkg-parsechangelog -l "$dir/zorvan-$version/debian/changelog" -S Version) == "$version-1" ]] ||
        fail "debian/changelog is not at $version-1"
    # lintian on the source and the binary package: no error, no warning; pedantic and
    # informational tags are shown.
    lintian_clean "$dir/zorvan_$version-1_$arch.changes" --pedantic --info
    echo "debian: $(cd "$dir" && ls ./*.dsc ./*.deb | tr '\n' ' ')"
    ;;
esac
finish
