#!/bin/sh
# CI, as root: installs the Debian package of `make deb` with apt-get, uses
# everything it installed from a fresh folder outside the tree (both
# programs, both tools, the module with the system's python3, and the R
# package make check installed into BUILD/r-library), then removes it and
# checks that no file of it is left.
# Usage: installed_package_test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "installed_package_test: needs root (apt-get)" >&2; exit 1; }
set -- "$build"/hullpeel_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "installed_package_test: no single package in $build (make deb)" >&2; exit 1; }
deb=$1
work=$(mktemp -d)
cleanup() {
	if dpkg-query -W -f='${Status}' hullpeel 2>/dev/null | grep -q "ok installed"; then
		apt-get remove -y hullpeel >/dev/null 2>&1 || true
	fi
	rm -rf "$work"
}
trap cleanup EXIT
export DEBIAN_FRONTEND=noninteractive
apt-get install -y "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
files=$(dpkg -L hullpeel)

cd "$work"
printf 'a,0,0,0\nb,4,0,0\nc,0,4,0\nd,0,0,4\ne,1,1,1\n' > tetra.csv
check() {
	[ "$2" = "$3" ] || { echo "FAIL: $1 printed: $2 (expected $3)"; exit 1; }
	echo "ok: $1"
}
check "hullpeel" "$(hullpeel "" tetra.csv | tr '\n' ' ')" "0 0 0 0 1 "
check "hullpeel-direct" "$(hullpeel-direct --labels tetra.csv | tr '\n' ' ')" "a,0 b,0 c,0 d,0 e,1 "
hullpeel-direct tetra.csv > tetra.layers
hullpeel-plot-layers tetra.csv tetra.layers tetra.png
check "hullpeel-plot-layers" "$(head -c 4 tetra.png | od -An -c | tr -d ' ')" "211PNG"
check "hullpeel-many-sets --help" "$(hullpeel-many-sets --help | head -1 | cut -d' ' -f1-2)" "usage: hullpeel-many-sets"
for page in hullpeel hullpeel-direct hullpeel-plot-layers hullpeel-many-sets; do
	check "man $page" "$(man -w $page)" "/usr/share/man/man1/$page.1.gz"
done
check "import hullpeel" "$(env -u PYTHONPATH /usr/bin/python3 -c \
	'import hullpeel; print(hullpeel.__file__, hullpeel.convex_layers([[0,0,0],[4,0,0],[0,4,0],[0,0,4],[1,1,1]]).tolist())')" \
	"/usr/lib/python3/dist-packages/hullpeel/__init__.py [0, 0, 0, 0, 1]"
if [ -d "$build/r-library/hullpeel" ]; then
	check "library(hullpeel) in R" "$(R_LIBS="$build/r-library" Rscript -e \
		'library(hullpeel); cat(convex_layers(read.csv("tetra.csv", header = FALSE)[, 2:4]), peeling_depth(c(1, 1, 1), read.csv("tetra.csv", header = FALSE)[, 2:4], normalize = FALSE))')" \
		"0 0 0 0 1 2"
else
	echo "the R package is not in $build/r-library (make check installs it where R is): not run"
fi

cd /
apt-get remove -y hullpeel >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; exit 1; }
left=$(for file in $files; do [ -d "$file" ] || [ ! -e "$file" ] || echo "$file"; done)
[ -z "$left" ] || { echo "FAIL: left after apt-get remove: $left"; exit 1; }
[ ! -e /usr/lib/python3/dist-packages/hullpeel ] || { echo "FAIL: /usr/lib/python3/dist-packages/hullpeel is left"; exit 1; }
echo "ok: apt-get remove hullpeel left none of its files"
