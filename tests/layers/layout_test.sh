#!/bin/sh
# The engine's public face holds still: the command, the module, the R
# package and the benchmarks include the library through include/hullpeel alone, and the
# public headers include nothing of the parts behind them. (The include
# directories already keep the parts out of reach; this names an include
# that tries anyway, e.g. through a path relative to src/.) And the parts'
# arrows run one way, as src/layers/CMakeLists.txt and the README draw
# them: a part includes only the parts below it, and no part below the
# driver includes an entry point's header.
# Usage: layout_test.sh SOURCE_DIR
set -u
source=$1
status=0
parts='base|threads|points|hull|neighbours|plane|space|queries|driver|layers'
fronts="$source/src/direct $source/src/python $source/bench"
[ -d "$source/r/src" ] && fronts="$fronts $source/r/src"
found=$(grep -rnE "#include \"($parts)/" $fronts 2>/dev/null)
if [ -n "$found" ]; then
	echo "FAIL: the front ends include the engine's parts, not its public face:"; echo "$found"; status=1
fi
found=$(grep -nE '#include "' "$source"/src/layers/include/hullpeel/*.h | grep -v '#include "hullpeel/')
if [ -n "$found" ]; then
	echo "FAIL: a public header includes a part of the library:"; echo "$found"; status=1
fi
found=$(ls "$source"/src/layers/*.h "$source"/src/layers/*.cpp 2>/dev/null)
if [ -n "$found" ]; then
	echo "FAIL: sources at src/layers' top, in no part:"; echo "$found"; status=1
fi
# Each part's floor; a part may include its own floor's folder and lower ones.
floor() {
	case $1 in
	base) echo 0 ;; threads) echo 1 ;; points) echo 2 ;; hull) echo 3 ;; neighbours) echo 4 ;;
	plane | space) echo 5 ;; driver) echo 6 ;; queries) echo 7 ;; *) echo 99 ;;
	esac
}
for dir in "$source"/src/layers/*/; do
	part=$(basename "$dir")
	[ "$part" = include ] && continue
	own=$(floor "$part")
	[ "$own" = 99 ] && { echo "FAIL: src/layers/$part is no part of the layout (add it here and to the README)"; status=1; }
	for file in "$dir"*; do
		for included in $(sed -n 's|^#include "\([a-z_]*\)/.*|\1|p' "$file"); do
			[ "$included" = hullpeel ] && continue
			[ "$included" = "$part" ] && continue
			[ "$(floor "$included")" -lt "$own" ] ||
				{ echo "FAIL: $part/$(basename "$file") includes $included/, which is not below it"; status=1; }
		done
		if [ "$own" -lt 6 ] &&
			grep -qE '#include "hullpeel/(convex_layers|any_dimension|layer_hulls|peeling_depth|progress_text)\.h"' "$file"; then
			echo "FAIL: $part/$(basename "$file") includes an entry point's header from below the driver"; status=1
		fi
	done
done
exit $status
