# What the phrases' benchmarks share (sourced).

# The data they read where Debian installs them, and the processors to pin every run to (CPUS,
# for taskset; all of them when unset).
italian=/usr/share/dict/italian
model=/usr/share/onboard/models/it_IT.lm
pin=()
[[ -n ${CPUS:-} ]] && pin=(taskset -c "$CPUS")

# stats VALUE...: the least and the median of the values, "MIN MEDIAN".
stats() {
  python3 -c 'import sys, statistics as s; v = [float(x) for x in sys.argv[1:]]; print(f"{min(v):.3f} {s.median(v):.3f}")' "$@"
}
