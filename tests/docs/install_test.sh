#!/bin/sh
# `cmake --install` into a fresh prefix puts the tool in bin/ and its man
# page in share/man/man1/, and the installed tool runs.
# Usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
cmake=$1 build=$2 source=$3
prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT
if ! "$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1; then
	echo "FAIL: cmake --install failed:"; cat "$prefix/install.log"; exit 1
fi
status=0
[ -x "$prefix/bin/hullpeel" ] || { echo "FAIL: no executable $prefix/bin/hullpeel"; status=1; }
if ! cmp -s "$source/doc/hullpeel.1" "$prefix/share/man/man1/hullpeel.1"; then
	echo "FAIL: share/man/man1/hullpeel.1 is missing or differs from doc/hullpeel.1"; status=1
fi
if [ $status -eq 0 ]; then
	mkdir "$prefix/run" && cd "$prefix/run" || exit 1
	printf 'a,0,0,0\nb,4,0,0\nc,0,4,0\nd,0,0,4\ne,1,1,1\n' > tetra.csv
	out=$("$prefix/bin/hullpeel" "" tetra.csv) || { echo "FAIL: the installed tool failed"; status=1; }
	[ "$out" = "$(printf '0\n0\n0\n0\n1')" ] || { echo "FAIL: the installed tool printed: $out"; status=1; }
fi
exit $status
