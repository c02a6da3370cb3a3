#!/bin/sh
# Rewrites the table of docs/stages.md: the generator's figures of every stage (stagegen
# --table) side by side with the stage checker's counts (stagecheck --solve: complete strokes,
# dead ends, branching along the answer), and the page medians below it. Everything above the
# table's heading row stays.
#
#   tools/stagegen/stage_table.sh BUILD_DIR
set -eu
build=${1:?usage: stage_table.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/../.." && pwd)
doc="$root/docs/stages.md"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/tools/stagegen/stagegen" --recipe "$root/tools/stagegen/recipe.txt" --out "$work/pack" \
    --table "$work/gen.md" --quiet
# The checker's search is slow on the big stages: one file per process, all cores busy.
ls "$work"/pack/*.txt | xargs -P "$(nproc)" -I{} sh -c \
    '"$1" --solve "$2" > "$2.solve"' sh "$build/tools/stagecheck/stagecheck" {}
for f in "$work"/pack/*.txt; do
    sed -n 's/.*: solve moves=\([0-9]*\) strokes=\([^ ]*\) starts=[^ ]* dead_ends=\([^ ]*\) branching=\([^ ]*\).*/\1 \2 \3 \4/p' "$f.solve"
done > "$work/solve.txt"

sed '/^| Stage | Figure/,$d' "$doc" > "$work/doc.md"
awk -v solve="$work/solve.txt" '
    BEGIN {
        FS = "|"
        n = 0
        while ((getline line < solve) > 0) {
            split(line, f, " ")
            n++; moves[n] = f[1]; strokes[n] = f[2]; dead[n] = f[3]
            k = split(f[4], b, ","); sum = 0; most = 0
            for (i = 1; i <= k; i++) { sum += b[i]; if (b[i] + 0 > most) most = b[i] + 0 }
            branch[n] = sprintf("%.2f / %d", sum / k, most)
        }
        print "| Stage | Figure | Points | Lines | Moves | One-way | Doubled | Numbered | Strokes | Dead ends | Branching (mean / most) | Difficulty |"
        print "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    }
    NR > 2 {
        s = $2 + 0
        if (moves[s] != $6 + 0) { print "stage " s ": the checker counts " moves[s] " moves" > "/dev/stderr"; exit 1 }
        printf "|%s|%s|%s|%s|%s|%s|%s|%s| %s | %s | %s |%s|\n", $2, $3, $4, $5, $6, $7, $8, $9, strokes[s], dead[s], branch[s], $11
    }' "$work/gen.md" >> "$work/doc.md"
# The curve page by page: the median moves and difficulty of every 20 stages, as the
# stage tests hold them (each page at least the one before, the last the hardest).
awk -F'|' '
    /^\| [0-9]+ \|/ { n = $2 + 0; p = int((n - 1) / 20); k[p]++; m[p, k[p]] = $6 + 0; d[p, k[p]] = $13 + 0; pages = p + 1 }
    function median(a, p, c,    i, j, t, v) {
        for (i = 1; i <= c; i++) v[i] = a[p, i]
        for (i = 1; i <= c; i++) for (j = i + 1; j <= c; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
        return c % 2 ? v[(c + 1) / 2] : (v[c / 2] + v[c / 2 + 1]) / 2
    }
    END {
        print ""
        print "Page medians:"
        print ""
        print "| Page | Stages | Median moves | Median difficulty |"
        print "|---:|---|---:|---:|"
        for (p = 0; p < pages; p++)
            printf "| %d | %d to %d | %.1f | %.2f |\n", p + 1, p * 20 + 1, p * 20 + k[p], median(m, p, k[p]), median(d, p, k[p])
    }' "$work/doc.md" >> "$work/doc.md.medians"
cat "$work/doc.md.medians" >> "$work/doc.md"
cp "$work/doc.md" "$doc"
