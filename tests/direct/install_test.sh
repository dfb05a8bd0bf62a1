#!/bin/sh
# `cmake --install` into a fresh prefix puts hullpeel-direct beside hullpeel,
# with the two Python tools as hullpeel-plot-layers and hullpeel-many-sets,
# and its man page in share/man/man1/; the page renders without a warning
# and names what a reader looks for; the installed commands run.
# Usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
cmake=$1 build=$2 source=$3
prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT
if ! "$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1; then
	echo "FAIL: cmake --install failed:"; cat "$prefix/install.log"; exit 1
fi
status=0
for program in hullpeel hullpeel-direct hullpeel-plot-layers hullpeel-many-sets; do
	[ -x "$prefix/bin/$program" ] || { echo "FAIL: no executable bin/$program"; status=1; }
done
page="$prefix/share/man/man1/hullpeel-direct.1"
cmp -s "$source/doc/hullpeel-direct.1" "$page" ||
	{ echo "FAIL: share/man/man1/hullpeel-direct.1 is missing or differs from doc/hullpeel-direct.1"; status=1; }
printf 'a,0,0,0\nb,4,0,0\nc,0,4,0\nd,0,0,4\ne,1,1,1\n' > "$prefix/tetra.csv"
out=$("$prefix/bin/hullpeel-direct" --labels "$prefix/tetra.csv") || { echo "FAIL: the installed command failed"; status=1; }
[ "$out" = "$(printf 'a,0\nb,0\nc,0\nd,0\ne,1')" ] || { echo "FAIL: the installed command printed: $out"; status=1; }
for program in hullpeel-plot-layers hullpeel-many-sets; do
	cmp -s "$source/doc/$program.1" "$prefix/share/man/man1/$program.1" ||
		{ echo "FAIL: share/man/man1/$program.1 is missing or differs from doc/$program.1"; status=1; }
	if command -v groff >/dev/null 2>&1; then
		warnings=$(groff -man -ww -z "$prefix/share/man/man1/$program.1" 2>&1)
		[ -z "$warnings" ] || { echo "FAIL: groff warns about $program.1:"; echo "$warnings"; status=1; }
	fi
	help=$("$prefix/bin/$program" --help 2>&1) || { echo "FAIL: $program --help failed: $help"; status=1; }
	printf '%s\n' "$help" | grep -q "^usage: .*$(echo "$program" | sed 's/^hullpeel-//')" ||
		{ echo "FAIL: $program --help prints no usage line: $help"; status=1; }
done
# The installed picture command draws from the installed command's output,
# run from a folder outside the tree.
if /usr/bin/python3 -c "import matplotlib" 2>/dev/null; then
	(cd "$prefix" && "$prefix/bin/hullpeel-direct" tetra.csv > tetra.layers &&
		"$prefix/bin/hullpeel-plot-layers" tetra.csv tetra.layers tetra.png) ||
		{ echo "FAIL: hullpeel-plot-layers could not draw the installed command's layers"; status=1; }
	[ "$(head -c 8 "$prefix/tetra.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
		{ echo "FAIL: hullpeel-plot-layers wrote no PNG file"; status=1; }
else
	echo "python3-matplotlib is not installed (scripts/setup installs it): hullpeel-plot-layers did not draw"
fi

if command -v groff >/dev/null 2>&1; then
	warnings=$(groff -man -ww -z "$page" 2>&1)
	[ -z "$warnings" ] || { echo "FAIL: groff warns about the page:"; echo "$warnings"; status=1; }
	text=$(groff -man -Tutf8 -P-c -P-b -P-u "$page" 2>&1 | tr -s ' \n' '  ')
	for phrase in "NAME" "SYNOPSIS" "OPTIONS" "EXIT STATUS" "DIAGNOSTICS" \
		"expected label,x,y,z with three numbers" "is not a finite number" \
		"(use --header to skip a header line)" "--engine qhull" "--no-progress" "<stdout>" "qhull refused layer" \
		"import hullpeel; help(hullpeel)" "hullpeel-plot-layers" "hullpeel-many-sets"; do
		printf '%s\n' "$text" | grep -qF -- "$phrase" || { echo "FAIL: the page does not say: $phrase"; status=1; }
	done
else
	echo "groff is not installed (scripts/setup installs groff-base): the page was not rendered"
fi
exit $status
