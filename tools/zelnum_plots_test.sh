#!/usr/bin/env bash
# Every plotting subcommand on the bundled data: exit 0, and the SVG it
# writes is a well-formed SVG document (checked with an XML parser).
#   zelnum_plots_test.sh ZELNUM SVG_CHECK DATA_DIR SCRATCH_DIR
set -u
zelnum=$1 check=$2 data=$3 dir=$4
rm -rf "$dir" && mkdir -p "$dir" || exit 1
failed=0
run() {
  local svg=$dir/$1.svg
  shift
  if ! "$zelnum" "$@" --svg "$svg" >"$dir/out" 2>"$dir/err"; then
    echo "FAIL: zelnum $*: $(cat "$dir/err")"
    failed=1
  fi
}
run fit_lin fit lin "$data/norris.csv"
run fit_parabola fit parabola "$data/pontius.csv" -x load -y deflection
run fit_circle fit circle "$data/norris.csv"
run fit_exp fit exp "$data/norris.csv" -x 1 -y 2
run smooth_median smooth median 5 "$data/river_levels.txt"
run smooth_golay smooth golay 7 "$data/river_levels.txt"
run filter_lowpass filter lowpass 0.1 "$data/river_levels.txt" --kernel 9
run filter_highpass filter highpass 0.2 "$data/river_levels.txt" --kernel 9
# Names that need escaping, one of them in Latin-1 rather than UTF-8.
printf '"a<b & c",d\xe9\n1,2\n2,3.5\n3,6\n' >"$dir/names.csv"
run names fit lin "$dir/names.csv"
run spectrum spectrum "$data/river_levels.txt" --window hamming
run pca pca "$data/longley.csv" --cols 1,2,3,4,5,6
run cluster cluster kmeans 3 "$data/longley.csv" --cols gnp,unemployed
"$check" "$dir"/*.svg || failed=1
[ "$(ls "$dir"/*.svg | wc -l)" -eq 12 ] || { echo "FAIL: not every plot was written"; failed=1; }
rm -rf "$dir"
exit $failed
