#!/bin/sh
# The Debian package that `make deb` makes, built afresh into a temporary
# folder from this build tree: its name, its files where Debian keeps them
# (the module in /usr/lib/python3/dist-packages, gzipped pages, the
# copyright file and changelog), stripped programs, the dependencies, and
# lintian's verdict; then the unpacked commands and module run.
# Usage: deb_test.sh CPACK BUILD_DIR
set -u
cpack=$1 build=$2
for tool in dpkg-deb dpkg-shlibdeps file; do
	command -v $tool >/dev/null 2>&1 || { echo "SKIP: $tool is missing (make deb installs dpkg-dev and file)"; exit 77; }
done
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
	echo "FAIL: cpack failed:"; cat "$work/cpack.log"; exit 1
fi
status=0
set -- "$work"/out/*.deb
[ $# -eq 1 ] || { echo "FAIL: cpack made $# packages: $*"; exit 1; }
deb=$1
version=$(dpkg-deb -f "$deb" Version) arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "hullpeel_${version}_${arch}.deb" ] ||
	{ echo "FAIL: the package is named $(basename "$deb"), not hullpeel_${version}_${arch}.deb"; status=1; }

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$work/files"
site=/usr/lib/python3/dist-packages/hullpeel
for file in /usr/bin/hullpeel /usr/bin/hullpeel-direct /usr/bin/hullpeel-plot-layers /usr/bin/hullpeel-many-sets \
	/usr/share/man/man1/hullpeel.1.gz /usr/share/man/man1/hullpeel-direct.1.gz \
	/usr/share/man/man1/hullpeel-plot-layers.1.gz /usr/share/man/man1/hullpeel-many-sets.1.gz \
	/usr/share/doc/hullpeel/copyright /usr/share/doc/hullpeel/changelog.gz \
	$site/__init__.py $site/_hullpeel.pyi $site/py.typed; do
	grep -qx -- "$file" "$work/files" || { echo "FAIL: the package lacks $file"; status=1; }
done
grep -q "^$site/_hullpeel\.cpython-.*\.so$" "$work/files" || { echo "FAIL: the package lacks the extension in $site"; status=1; }
outside=$(grep -v '^/usr/\|^/$' "$work/files")
[ -z "$outside" ] || { echo "FAIL: files outside /usr: $outside"; status=1; }
# Debian wants exact Python and no build tree leftovers.
leftover=$(grep '\.pyc$\|__pycache__\|/man1/[^/]*\.1$' "$work/files")
[ -z "$leftover" ] || { echo "FAIL: the package holds: $leftover"; status=1; }

mkdir "$work/root" && dpkg-deb -x "$deb" "$work/root" || exit 1
for file in usr/share/man/man1/hullpeel.1.gz usr/share/man/man1/hullpeel-direct.1.gz usr/share/doc/hullpeel/changelog.gz; do
	# gzip -9n: no file name (flag bit 3), no time stamp, best compression (XFL 2).
	header=$(head -c 9 "$work/root/$file" | od -An -tx1 | tr -d ' \n')
	[ "$header" = 1f8b08000000000002 ] ||
		{ echo "FAIL: $file is not gzip -9n: header $header"; status=1; }
done
for file in usr/bin/hullpeel usr/bin/hullpeel-direct "$(grep "^$site/_hullpeel" "$work/files" | grep '\.so$' | cut -c2-)"; do
	file "$work/root/$file" | grep -q ', stripped' || { echo "FAIL: $file is not stripped"; status=1; }
done
version_line=$(gzip -dc "$work/root/usr/share/doc/hullpeel/changelog.gz" | head -1)
case $version_line in
"hullpeel ($version) "*) ;;
*) echo "FAIL: the changelog's first entry is not version $version: $version_line"; status=1 ;;
esac

depends=$(dpkg-deb -f "$deb" Depends)
for package in python3 python3-numpy qhull-bin libtbb12 libqhull-r8.0 libgmp10 libc6; do
	printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$package\( (\|$\)" ||
		{ echo "FAIL: Depends does not name $package: $depends"; status=1; }
done
dpkg-deb -f "$deb" Recommends | grep -q python3-matplotlib || { echo "FAIL: python3-matplotlib is not recommended"; status=1; }

if command -v lintian >/dev/null 2>&1; then
	lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1 || { echo "FAIL: lintian:"; cat "$work/lintian.log"; status=1; }
	grep '^W:' "$work/lintian.log"
else
	echo "lintian is not installed (make deb installs it): the package was not linted"
fi

# The unpacked commands and module work from a folder outside the tree.
cd "$work" || exit 1
printf 'a,0,0,0\nb,4,0,0\nc,0,4,0\nd,0,0,4\ne,1,1,1\n' > tetra.csv
out=$("$work/root/usr/bin/hullpeel-direct" tetra.csv | tr '\n' ' ')
[ "$out" = "0 0 0 0 1 " ] || { echo "FAIL: the packaged hullpeel-direct printed: $out"; status=1; }
out=$(PYTHONPATH="$work/root/usr/lib/python3/dist-packages" /usr/bin/python3 -c \
	"import hullpeel; print(hullpeel.__version__, hullpeel.convex_layers([[0,0,0],[4,0,0],[0,4,0],[0,0,4],[1,1,1]]).tolist())" 2>&1)
[ "$out" = "$version [0, 0, 0, 0, 1]" ] || { echo "FAIL: the packaged module printed: $out"; status=1; }
exit $status
