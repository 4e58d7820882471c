#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what .clang-format makes of it, or when a Latin-1
# literal holds a character outside ASCII (Latin-1 would turn Chinese text into other characters).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "Some sources are not formatted: run clang-format -i on the files named above." >&2
  exit 1
fi

mapfile -t latin1 < <(git ls-files -- 'src/*' 'tests/*' 'bench/*' 'tools/*' | grep -E '\.(cpp|h)$' || true)
if [ "${#latin1[@]}" -gt 0 ] && ! perl -0777 -ne '
    BEGIN { $bad = 0 }
    my $str = q{(?:(?:u8|u|U|L)?"(?:[^"\\\\\n]|\\\\.)*"\s*)};
    my $chr = q{(?:\x27(?:[^\x27\\\\\n]|\\\\.)*\x27\s*)};
    while (/(QLatin1(?:String|StringView|Char)\s*[({]\s*(?:$str|$chr)+[)}]|${str}+_L1\b|${chr}_L1\b)/g) {
        my ($m, $at) = ($1, $-[1]);
        next unless $m =~ /[^\x00-\x7F]/;
        my $line = (substr($_, 0, $at) =~ tr/\n//) + 1;
        print STDERR "$ARGV:$line: non-ASCII text in a Latin-1 literal: $m\n";
        $bad = 1;
    }
    END { exit $bad }' "${latin1[@]}"; then
  echo "Write these texts with QStringLiteral or u\"...\" instead." >&2
  exit 1
fi
