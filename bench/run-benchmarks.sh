#!/usr/bin/env bash
# Whole-run benchmarks of orvalinder-batch on generated huge drawings, the I/O floor beside
# them, the dialog's start-up time and the micro-benchmarks; prints the figures and, for each
# target, whether it holds. Never fails on a time: only on a build error or a failed run.
#
# Usage: bench/run-benchmarks.sh [--ci] [--sizes N[,N...]] [--runs R] [--timeout S] [--cpus N]
#                                [--keep]
#   --ci         once on 10000 records, one run, short micro-benchmarks (keeps it working)
#   --cpus       processors the tool may run on: N (default 2, the machines the targets are
#                set for, taken from those this shell may use) or "all"
#   --sizes      record counts of the generated drawings (default 100000,1000000,4000000)
#   --runs       timed runs per job and size; the median is reported (default 5)
#   --timeout    seconds after which one run is stopped and the job reported as too slow
#                (default 300)
#   --keep       keep the result files of the runs (they are removed to save disk space)
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench-release"
work="$build/runs"
sizes=(100000 1000000 4000000)
runs=5
limit=300
keep=0
cpus=2
micro_args=()

while [ $# -gt 0 ]; do
  case "$1" in
    --ci) sizes=(10000); runs=1; micro_args=(--benchmark_min_time=0.01) ;;
    --sizes) shift; IFS=', ' read -r -a sizes <<<"${1:?--sizes needs a list}" ;;
    --runs) shift; runs=${1:?--runs needs a count} ;;
    --timeout) shift; limit=${1:?--timeout needs seconds} ;;
    --cpus) shift; cpus=${1:?--cpus needs a count or all} ;;
    --keep) keep=1 ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run-benchmarks.sh: unknown argument '$1'" >&2; exit 64 ;;
  esac
  shift
done
[ "$cpus" = all ] || [[ "$cpus" =~ ^[1-9][0-9]*$ ]] ||
  { echo "run-benchmarks.sh: --cpus takes a count or all, not '$cpus'" >&2; exit 64; }
for n in "${sizes[@]}" "$runs" "$limit"; do
  [[ "$n" =~ ^[0-9]+$ ]] && [ "$n" -gt 0 ] || { echo "run-benchmarks.sh: '$n' is not a count" >&2; exit 64; }
done

echo "== build (Release, benchmarks on) in ${build#"$root"/}"
# On a fresh clone nothing has made build/ yet, and the configure log goes there.
mkdir -p "$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BENCH=ON \
  -DORV_WERROR=ON >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
targets=(orvalinder-batch orvalinder-generate orvalinder-micro-bench)
# The list is taken whole before it is searched: grep -q ends at its first hit, and under
# pipefail the writer that it leaves behind would fail the test.
known=$(cmake --build "$build" --target help 2>/dev/null) || known=""
if grep -q 'orvalinder-startup-probe' <<<"$known"; then
  targets+=(orvalinder-startup-probe)
fi
cmake --build "$build" --target "${targets[@]}"
bin="$build/bin"
batch="$bin/orvalinder-batch"

have_time=0
[ -x /usr/bin/time ] && have_time=1

# The tool shares its work among the processors it may run on: it is pinned to the first
# --cpus of those this shell may use, so that the figures are those of a machine of that size.
usable=$(nproc)
pin=()
cpu_note="all $usable processors"
if [ "$cpus" != all ] && [ "$cpus" -lt "$usable" ]; then
  if command -v taskset >/dev/null; then
    list=$(taskset -cp $$ | sed 's/.*: //')
    # "0-3,8" lists processors 0, 1, 2, 3 and 8: the first --cpus of them.
    first=$(awk -v list="$list" -v n="$cpus" 'BEGIN {
      k = split(list, parts, ","); out = ""; got = 0
      for (i = 1; i <= k && got < n; i++) {
        m = split(parts[i], ends, "-"); lo = ends[1]; hi = (m > 1) ? ends[2] : ends[1]
        for (c = lo; c <= hi && got < n; c++) { out = out (got ? "," : "") c; got++ }
      }
      print out }')
    if [ -n "$first" ]; then
      pin=(taskset -c "$first")
      cpu_note="$cpus of $usable processors (taskset -c $first)"
    else
      cpu_note="all $usable processors (the processor list could not be read)"
    fi
  else
    cpu_note="all $usable processors (no taskset to keep it to $cpus)"
  fi
fi
echo "== the tool runs on $cpu_note"

mkdir -p "$work"

# Seconds between two $EPOCHREALTIME readings (no process is started to read the clock).
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", b - a }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
  if (NR % 2) printf "%.6f", v[(NR + 1) / 2]; else printf "%.6f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "n/a" }'; }

# Figures of each measured job, by "<job>.<size>".
declare -A med floor_med peak input_bytes records status_of
failures=0

# One job on one size: a first run (under /usr/bin/time for the peak memory, under timeout),
# then the timed runs, each after a run of the I/O floor in the same folder.
run_job() {
  local job=$1 size=$2 input=$3 dir=$4 expect_circles=${5:-}
  local key="$job.$size"
  mkdir -p "$dir"
  ln -f "$input" "$dir/jwc_temp.txt"
  "$bin/orvalinder-generate" --settings "$job" --output "$dir/settings.dat"
  records[$key]=$size
  input_bytes[$key]=$(stat -c %s "$input")

  cd "$dir"
  cp settings.dat orvalinder.dat
  rm -f temp.txt
  local st=0
  if [ "$have_time" = 1 ]; then
    /usr/bin/time -f '%M' -o time.txt timeout "$limit" "${pin[@]}" "$batch" >stdout.txt \
      2>stderr.txt || st=$?
    peak[$key]=$(tail -n 1 time.txt)
  else
    timeout "$limit" "${pin[@]}" "$batch" >stdout.txt 2>stderr.txt || st=$?
    peak[$key]=""
  fi
  if [ "$st" = 124 ]; then
    status_of[$key]="stopped after ${limit} s"
    cd "$work"
    return
  fi
  if [ "$st" != 0 ]; then
    status_of[$key]="exit $st"
    echo "!! job ($job) on $size records: orvalinder-batch exited with $st" >&2
    tail -n 5 stderr.txt >&2 || true
    failures=$((failures + 1))
    cd "$work"
    return
  fi
  if [ "$(head -c 4 temp.txt | tr '\r\n' 'RN')" != hdRN ]; then
    status_of[$key]="bad temp.txt"
    echo "!! job ($job) on $size records: temp.txt does not begin with hd" >&2
    failures=$((failures + 1))
  fi
  if [ -n "$expect_circles" ]; then
    local got
    got=$(grep -c '^ci ' temp.txt || true)
    if [ "$got" != "$expect_circles" ]; then
      status_of[$key]="$got circles out, $expect_circles groups"
      echo "!! job ($job) on $size records: $got circles in temp.txt, expected $expect_circles" >&2
      failures=$((failures + 1))
    fi
  fi

  local times=() floors=() t0 t1 r
  for ((r = 0; r < runs; r++)); do
    rm -f floor.out
    t0=$EPOCHREALTIME
    cat jwc_temp.txt jwc_temp.txt >floor.out
    t1=$EPOCHREALTIME
    floors+=("$(elapsed "$t0" "$t1")")

    cp settings.dat orvalinder.dat
    rm -f temp.txt
    st=0
    t0=$EPOCHREALTIME
    "${pin[@]}" "$batch" >/dev/null 2>stderr.txt || st=$?
    t1=$EPOCHREALTIME
    if [ "$st" != 0 ]; then
      status_of[$key]="exit $st"
      failures=$((failures + 1))
      break
    fi
    times+=("$(elapsed "$t0" "$t1")")
  done
  if [ ${#times[@]} -gt 0 ]; then
    med[$key]=$(median "${times[@]}")
    floor_med[$key]=$(median "${floors[@]}")
    status_of[$key]=${status_of[$key]:-ok}
  fi
  rm -f floor.out
  [ "$keep" = 1 ] || rm -f temp.txt
  cd "$work"
}

for size in "${sizes[@]}"; do
  sdir="$work/$size"
  mkdir -p "$sdir"
  echo "== $size records: generating"
  "$bin/orvalinder-generate" --records "$size" --seed 1 --output "$sdir/drawing.txt" \
    2>"$sdir/drawing.stats"
  "$bin/orvalinder-generate" --records "$size" --seed 1 --circle-groups \
    --output "$sdir/circles.txt" 2>"$sdir/circles.stats"
  groups=$(sed -n 's/.*groups=\([0-9]*\).*/\1/p' "$sdir/circles.stats")
  echo "   $(cat "$sdir/drawing.stats")"
  echo "   $(cat "$sdir/circles.stats")"
  for job in a b c; do
    echo "== $size records: job ($job)"
    if [ "$job" = c ]; then
      run_job c "$size" "$sdir/circles.txt" "$sdir/c" "$groups"
    else
      run_job "$job" "$size" "$sdir/drawing.txt" "$sdir/$job"
    fi
  done
  [ "$keep" = 1 ] || rm -f "$sdir/drawing.txt" "$sdir/circles.txt" "$sdir"/*/jwc_temp.txt
done

# The dialog's start-up: from process start to the first shown window, as the probe reports it.
startup=""
if [ -x "$bin/orvalinder-startup-probe" ]; then
  echo "== dialog start-up (QT_QPA_PLATFORM=offscreen)"
  pdir="$work/startup"
  mkdir -p "$pdir"
  cd "$pdir"
  shots=()
  for ((r = 0; r < runs + 1; r++)); do
    out=$(QT_QPA_PLATFORM=offscreen "$bin/orvalinder-startup-probe" 2>/dev/null | tail -n 1) || {
      echo "!! orvalinder-startup-probe failed" >&2; failures=$((failures + 1)); break; }
    # The probe prints the milliseconds from process start to the first painted window; the
    # first run only warms the caches.
    [ "$r" -gt 0 ] && shots+=("$(awk '{ printf "%.4f", $NF / 1000 }' <<<"$out")")
  done
  [ ${#shots[@]} -gt 0 ] && startup=$(median "${shots[@]}")
  cd "$work"
fi

echo
echo "== micro-benchmarks"
"$bin/orvalinder-micro-bench" "${micro_args[@]}" || failures=$((failures + 1))

# ---------------------------------------------------------------- figures
echo
echo "== whole runs of orvalinder-batch (median of $runs runs; floor = cat in in > out)"
printf '%-4s %10s %9s %10s %9s %10s %9s %8s %9s  %s\n' job records 'input MB' 'median s' \
  's/M rec' 'floor s' 'x floor' 'peak MB' 'peak/in' status
for size in "${sizes[@]}"; do
  for job in a b c; do
    key="$job.$size"
    [ -n "${records[$key]:-}" ] || continue
    in_mb=$(awk -v b="${input_bytes[$key]}" 'BEGIN { printf "%.1f", b / 1048576 }')
    m=${med[$key]:-}
    f=${floor_med[$key]:-}
    pk=${peak[$key]:-}
    per_m=n/a; xf=n/a; pk_mb=n/a; pk_in=n/a
    [ -n "$m" ] && per_m=$(awk -v t="$m" -v n="$size" 'BEGIN { printf "%.3f", t / (n / 1e6) }')
    [ -n "$m" ] && [ -n "$f" ] && xf=$(ratio "$m" "$f")
    if [ -n "$pk" ]; then
      pk_mb=$(awk -v k="$pk" 'BEGIN { printf "%.1f", k / 1024 }')
      pk_in=$(awk -v k="$pk" -v b="${input_bytes[$key]}" 'BEGIN { printf "%.2f", k * 1024 / b }')
    fi
    printf '%-4s %10s %9s %10s %9s %10s %9s %8s %9s  %s\n' "($job)" "$size" "$in_mb" \
      "${m:-n/a}" "$per_m" "${f:-n/a}" "$xf" "$pk_mb" "$pk_in" "${status_of[$key]:-?}"
  done
done

has_size() { local s; for s in "${sizes[@]}"; do [ "$s" = "$1" ] && return 0; done; return 1; }
growth=()
if has_size 1000000 && has_size 4000000; then
  echo
  echo "== growth: median on 4000000 records / median on 1000000 records"
  for job in a b c; do
    g=n/a
    [ -n "${med[$job.4000000]:-}" ] && [ -n "${med[$job.1000000]:-}" ] &&
      g=$(ratio "${med[$job.4000000]}" "${med[$job.1000000]}")
    growth+=("$job=$g")
    printf '(%s) %s\n' "$job" "$g"
  done
fi
[ -n "$startup" ] && { echo; echo "== dialog start-up: median $startup s"; }

# ---------------------------------------------------------------- targets
verdict() { if awk -v a="$1" -v b="$2" -v op="$3" 'BEGIN {
  exit !((op == "<" && a < b) || (op == "<=" && a <= b)) }'; then echo holds; else echo MISSED; fi; }

echo
# Other work on the machine slows the runs: the load says how far to trust the times.
echo "== targets (the tool on $cpu_note; load average $(cut -d' ' -f1-3 /proc/loadavg))"
if [ -n "${med[a.1000000]:-}" ]; then
  echo "job (a) on 1M records under 0.4 s median: ${med[a.1000000]} s, $(verdict "${med[a.1000000]}" 0.4 '<')"
  x=$(ratio "${med[a.1000000]}" "${floor_med[a.1000000]}")
  echo "job (a) on 1M records at most 8x the I/O floor: ${x}x, $(verdict "$x" 8 '<=')"
else
  echo "job (a) on 1M records: not measured (${status_of[a.1000000]:-size not run})"
fi
if [ ${#growth[@]} -gt 0 ]; then
  for g in "${growth[@]}"; do
    job=${g%%=*}; v=${g#*=}
    if [ "$v" = n/a ]; then
      echo "4M run at most 4.5x the 1M run, job ($job): not measured"
    else
      echo "4M run at most 4.5x the 1M run, job ($job): ${v}x, $(verdict "$v" 4.5 '<=')"
    fi
  done
else
  echo "4M run at most 4.5x the 1M run: not measured (needs sizes 1000000 and 4000000)"
fi
if [ -n "${med[c.1000000]:-}" ]; then
  echo "job (c) on 1M circles under 1 s: ${med[c.1000000]} s, $(verdict "${med[c.1000000]}" 1 '<')"
else
  echo "job (c) on 1M circles under 1 s: not measured (${status_of[c.1000000]:-size not run})"
fi
# A small run's peak is mostly the program's fixed memory, so the target is judged on drawings
# of a million records and more.
worst=""; worst_key=""
for key in "${!peak[@]}"; do
  [ -n "${peak[$key]}" ] && [ "${records[$key]}" -ge 1000000 ] || continue
  r=$(awk -v k="${peak[$key]}" -v b="${input_bytes[$key]}" 'BEGIN { printf "%.2f", k * 1024 / b }')
  if [ -z "$worst" ] || awk -v a="$r" -v b="$worst" 'BEGIN { exit !(a > b) }'; then
    worst=$r; worst_key=$key
  fi
done
if [ -n "$worst" ]; then
  echo "peak memory at most 4x the input file: worst ${worst}x (job (${worst_key%%.*}), ${worst_key#*.} records), $(verdict "$worst" 4 '<=')"
elif [ "$have_time" = 1 ]; then
  echo "peak memory at most 4x the input file: not judged (no drawing of 1M records or more)"
else
  echo "peak memory at most 4x the input file: not measured (no /usr/bin/time)"
fi
if [ -n "$startup" ]; then
  echo "dialog on screen within 0.3 s: $startup s, $(verdict "$startup" 0.3 '<=')"
else
  echo "dialog on screen within 0.3 s: not measured (no orvalinder-startup-probe)"
fi

if [ "$failures" -gt 0 ]; then
  echo "run-benchmarks.sh: $failures run(s) failed" >&2
  exit 1
fi
