#!/bin/sh
# The engine's public face holds still: the command, the module and the
# benchmarks include the library through include/hullpeel alone, and the
# public headers include nothing of the parts behind them. (The include
# directories already keep the parts out of reach; this names an include
# that tries anyway, e.g. through a path relative to src/.)
# Usage: public_face_test.sh SOURCE_DIR
set -u
source=$1
status=0
parts='base|threads|points|hull|neighbours|plane|space|queries|driver|layers'
found=$(grep -rnE "#include \"($parts)/" "$source/src/direct" "$source/src/python" "$source/bench" 2>/dev/null)
if [ -n "$found" ]; then
	echo "FAIL: the front ends include the engine's parts, not its public face:"; echo "$found"; status=1
fi
found=$(grep -nE '#include "' "$source"/src/layers/include/hullpeel/*.h | grep -v '#include "hullpeel/')
if [ -n "$found" ]; then
	echo "FAIL: a public header includes a part of the library:"; echo "$found"; status=1
fi
exit $status
