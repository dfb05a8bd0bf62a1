#!/bin/sh
# The man page renders without a single warning and has the sections a
# reader looks for. Usage: man_page_test.sh PAGE
set -u
page=$1
command -v groff >/dev/null 2>&1 || { echo "SKIP: groff is not installed (scripts/setup installs groff-base)"; exit 77; }
warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
	echo "FAIL: groff warns about $page:"; echo "$warnings"; exit 1
fi
text=$(groff -man -Tutf8 -P-c -P-b -P-u "$page" 2>&1) || { echo "FAIL: groff cannot render $page"; exit 1; }
status=0
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" FILES EXAMPLES DIAGNOSTICS; do
	printf '%s\n' "$text" | grep -qx "$section" || { echo "FAIL: no section $section"; status=1; }
done
for line in "user error (Pattern match failure in do expression at hullpeel:11:8-22)" \
	"tmp0.qh: openFile: resource busy (file is locked)" "252" "exec qhull QJ"; do
	printf '%s\n' "$text" | tr -s ' \n' '  ' | grep -qF -- "$line" || { echo "FAIL: the page does not say: $line"; status=1; }
done
exit $status
