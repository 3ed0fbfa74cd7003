# What the phrases' benchmarks share (sourced).

# stats VALUE...: the least and the median of the values, "MIN MEDIAN".
stats() {
  python3 -c 'import sys, statistics as s; v = [float(x) for x in sys.argv[1:]]; print(f"{min(v):.3f} {s.median(v):.3f}")' "$@"
}
