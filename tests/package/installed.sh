#!/usr/bin/env bash
# The Debian package, made with cpack from a build: its dependencies and files, lintian's verdict,
# and the package unpacked into a scratch root, where the installed launcher, started in tmux from
# an empty folder outside the source tree, reaches the main menu against the simulated frame and
# recalls the configuration on its second run, and man shows each page. Then the same build
# installed with DESTDIR under another prefix, where the launcher still finds its program and data.
# Usage: installed.sh BUILD_DIR SOURCE_DIR   (run by tools/run-tests.sh)
source "$(dirname "$0")/../e2e/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim dravik7-run

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

rm -f "$build"/dravik7_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$build"/dravik7_"$version"-*.deb 2>/dev/null | head -n 1)
[ -f "$deb" ] || fail "cpack made no dravik7_$version-*.deb"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

depends=$(dpkg-deb --field "$deb" Depends)
for lib in libncursesw6 libtinfo6; do
  grep -qw "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done
[ "$(dpkg-deb --field "$deb" Version)" = "$version-1" ] || fail "the package's version is not $version-1"

shipped="usr/bin/dravik7 usr/bin/dravik7-run usr/bin/framesim
usr/share/dravik7/dfltalph.inf usr/share/dravik7/xpoint.hlp usr/share/dravik7/edalph.hlp
usr/share/dravik7/edbut.hlp usr/share/man/man1/dravik7.1.gz usr/share/man/man1/framesim.1.gz
usr/share/man/man1/dravik7-run.1.gz usr/share/doc/dravik7/README.md usr/share/doc/dravik7/copyright
usr/share/doc/dravik7/changelog.gz"
root=$work/root
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
for f in $shipped usr/share/doc/dravik7/changelog.Debian.gz; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done
cmp -s "$root/usr/share/doc/dravik7/copyright" "$src_dir/LICENSE" || fail "the copyright file is not the licence"

if command -v lintian >/dev/null; then
  echo "lintian:"
  lintian --fail-on error "$deb" 2>&1 | grep -v "running with root privileges" | sed 's/^/  /'
  [ "${PIPESTATUS[0]}" = 0 ] || fail "lintian reports an error"
else
  echo "lintian is not installed: the package was not checked by it"
fi

for page in dravik7 framesim dravik7-run; do
  MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 </dev/null | grep -q "^NAME" ||
    fail "man -l does not show the installed $page.1.gz"
done

# The installed launcher from an empty folder outside the source tree, on the simulated frame.
mkdir -p "$work/empty" "$work/home"
kept=$work/home/.local/state/dravik7/default
run_installed() {
  start_terminal "cd '$work/empty' && env -u XDG_STATE_HOME HOME='$work/home' DRAVIK7_COM2=sim '$root/usr/bin/dravik7-run'"
}
exited() { shows "exit status 0"; }

run_installed
wait_for 10 shows "ERROR READING EXIT FILE" || fail "installed, first run: no read-error box"
send_keys x
wait_for 5 menu_up || fail "installed, first run: no main menu"
wait_for 10 connected_is YES || fail "installed, first run: the simulated frame does not answer"
send_keys 8
wait_for 5 exited || fail "installed, first run did not end with status 0"
screen -J | grep -qxF "dravik7-run: made with the data files of $root/usr/share/dravik7" ||
  fail "the installed launcher did not fill the folder from the installed data"
[ "$(stat -c %s "$kept/SYSCLOSE.INF" 2>/dev/null)" = 74496 ] || fail "installed: no exit file in $kept"
[ -z "$(ls -A "$work/empty")" ] || fail "the installed run wrote into the folder it was started from"

# The second run recalls the exit file: input 1's label, put there between the runs, is shown.
printf RECALLED | dd of="$kept/SYSCLOSE.INF" conv=notrunc status=none
run_installed
wait_for 10 menu_up || fail "installed, second run: no main menu"
shows "ERROR READING EXIT FILE" && fail "installed, second run showed the read-error box"
send_keys 1
wait_for 5 shows "EDIT INPUT ALPHA LABELS" || fail "installed, second run: no input label editor"
wait_for 5 shows "01  │ RECALLED │" || fail "installed, second run did not recall the exit file's labels"
send_keys Escape
wait_for 5 menu_up || fail "installed, second run: the editor did not return to the menu"
send_keys 8
wait_for 5 exited || fail "installed, second run did not end with status 0"

# The same build under another prefix, installed with DESTDIR.
dest=$work/destdir
DESTDIR=$dest cmake --install "$build" --prefix /opt/dravik7 >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install with DESTDIR failed"; }
for f in $shipped; do
  [ -f "$dest/opt/dravik7/${f#usr/}" ] || fail "the DESTDIR install lacks /opt/dravik7/${f#usr/}"
done
[ "$("$dest/opt/dravik7/bin/dravik7-run" --version)" = "dravik7-run (dravik7) $version" ] ||
  fail "the launcher under another prefix does not find its program"
(cd "$work/empty" && HOME="$work/home" "$dest/opt/dravik7/bin/dravik7-run" -n other /? >/dev/null 2>"$work/err" </dev/null)
[ $? = 1 ] || fail "the launcher under another prefix did not run the program: $(cat "$work/err")"
grep -qxF "dravik7-run: made with the data files of $dest/opt/dravik7/share/dravik7" "$work/err" ||
  fail "the launcher under another prefix did not fill the folder from its data: $(cat "$work/err")"
echo "PASS"
