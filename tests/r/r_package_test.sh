#!/bin/sh
# Installs the R package of r/ into R_LIBRARY (a copy of r/, so that the
# tree stays clean) against this build's engine library, then runs its
# testthat tests from a fresh folder. Skipped, with a note, where R or
# its packages are missing.
# Usage: r_package_test.sh SOURCE_DIR ENGINE_BUILD_DIR R_LIBRARY
# (ENGINE_BUILD_DIR: the build's src/layers, whose archives are the engine)
set -u
source=$1 rlib=$3
library=$(find "$2" -name '*.a' | sort | tr '\n' ' ')
if ! command -v R >/dev/null 2>&1 || ! command -v Rscript >/dev/null 2>&1; then
	echo "SKIP: R is missing (scripts/setup installs r-base-dev, r-cran-rcpp and r-cran-testthat)"; exit 77
fi
if ! Rscript -e 'quit(status = !all(vapply(c("Rcpp", "testthat"), requireNamespace, NA, quietly = TRUE)))'; then
	echo "SKIP: R lacks Rcpp or testthat (scripts/setup installs r-cran-rcpp and r-cran-testthat)"; exit 77
fi
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cp -R "$source/r" "$work/hullpeel" || exit 1
rm -rf "$rlib" && mkdir -p "$rlib" || exit 1
if ! HULLPEEL_SOURCE_DIR=$source HULLPEEL_LIBRARY=$library R CMD INSTALL -l "$rlib" "$work/hullpeel" \
	>"$work/install.log" 2>&1; then
	echo "FAIL: R CMD INSTALL failed:"; cat "$work/install.log"; exit 1
fi
mkdir "$work/run" && cd "$work/run" || exit 1
R_LIBS=$rlib Rscript -e 'testthat::test_dir(commandArgs(TRUE)[1], package = "hullpeel", load_package = "installed", reporter = "summary", stop_on_failure = TRUE)' \
	"$source/r/tests/testthat"
