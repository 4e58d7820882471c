#!/usr/bin/env bash
# Checks that the install step is complete: every CMake package folder the configured build
# found under /usr (the *_DIR entries of CMakeCache.txt) and every pkg-config file it read is
# owned by a package that the install list brings in through Depends alone (what
# `apt-get install --no-install-recommends` installs). Names what is missing and fails.
#
#   scripts/check-install.sh [--packages FILE] [--build DIR]
#
# --packages: the install list to check, one package a line (default: install-deps.sh --list).
# The dependency graph of the full install list is kept in DIR/install-check/ and reused while
# apt's package lists are unchanged; a list within it is resolved from that graph.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
LIST_FILE=
while (($#)); do
  case "$1" in
    --packages) LIST_FILE=$2; shift 2 ;;
    --build) BUILD_DIR=$2; shift 2 ;;
    *) echo "check-install: unknown argument $1" >&2; exit 2 ;;
  esac
done

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
CACHE="$BUILD_DIR/CMakeCache.txt"

mapfile -t full < <(scripts/install-deps.sh --list)
if [ -n "$LIST_FILE" ]; then
  mapfile -t wanted < <(grep -v '^[[:space:]]*$' "$LIST_FILE")
else
  wanted=("${full[@]}")
fi

DEPENDS=(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks
         --no-replaces --no-enhances)
STATE="$BUILD_DIR/install-check"
mkdir -p "$STATE"
graph="$STATE/graph-$(printf '%s\n' "${full[@]}" | sort | sha256sum | cut -c1-16).txt"
stamp=/var/cache/apt/pkgcache.bin
if [ ! -s "$graph" ] || { [ -e "$stamp" ] && [ "$stamp" -nt "$graph" ]; }; then
  "${DEPENDS[@]}" "${full[@]}" >"$graph.new"
  mv "$graph.new" "$graph"
fi
# A list outside the full one has a graph of its own.
for p in "${wanted[@]}"; do
  if ! grep -qxF -- "$p" "$graph"; then
    graph="$STATE/graph-extra.txt"
    "${DEPENDS[@]}" "${wanted[@]}" >"$graph"
    break
  fi
done

# The closure: every package reached from the list over the edges of `apt-cache depends`
# output (a line at column 0 names a package, "  Depends: x" an edge, "    y" a provider of
# the virtual package of the edge above it).
closure=$(printf '%s\n' "${wanted[@]}" | awk '
  NR == FNR { start[$0] = 1; next }
  /^[^ ]/ { node = $1; next }
  /^  [^ ]/ { sub(/^ *\|?[A-Za-z]+: /, ""); target = $1; edge[node] = edge[node] " " target; next }
  /^    [^ ]/ { edge[target] = edge[target] " " $1; next }
  END {
    n = 0
    for (p in start) queue[n++] = p
    for (i = 0; i < n; i++) {
      p = queue[i]
      if (p in seen) continue
      seen[p] = 1
      k = split(edge[p], next_, " ")
      for (j = 1; j <= k; j++) if (!(next_[j] in seen)) queue[n++] = next_[j]
    }
    for (p in seen) if (p !~ /^</) print p
  }' - "$graph" | sort -u)


# What to check, as "kind<TAB>path"; dpkg -S is asked once for all of them.
items=()
# CMake package folders: the package's config file when there is one, else the folder.
while IFS='=' read -r key dir; do
  name=${key%%_DIR:*}
  target=$dir
  for f in "$dir/${name}Config.cmake" "$dir/$(tr '[:upper:]' '[:lower:]' <<<"$name")-config.cmake"; do
    if [ -f "$f" ]; then target=$f; break; fi
  done
  items+=("CMake package"$'\t'"$target")
done < <(grep -E '^[A-Za-z0-9_]+_DIR:PATH=/usr/' "$CACHE")

# pkg-config modules the build found, with every module they require.
modules=()
while IFS='=' read -r key value; do
  prefix=${key#__pkg_config_arguments_}
  prefix=${prefix%%:*}
  grep -q "^${prefix}_FOUND:INTERNAL=1$" "$CACHE" || continue
  IFS=';' read -ra args <<<"$value"
  for a in "${args[@]}"; do
    case "$a" in REQUIRED|QUIET|IMPORTED_TARGET|GLOBAL|NO_CMAKE_PATH|NO_CMAKE_ENVIRONMENT_PATH) ;;
      *) modules+=("${a%%[<>=]*}") ;; esac
  done
done < <(grep -E '^__pkg_config_arguments_[A-Za-z0-9_]+:INTERNAL=' "$CACHE")
declare -A read_pc=()
while ((${#modules[@]})); do
  m=${modules[0]}
  modules=("${modules[@]:1}")
  [ -n "$m" ] && [ -z "${read_pc[$m]:-}" ] || continue
  read_pc[$m]=1
  pc=$(pkg-config --path "$m" 2>/dev/null || true)
  if [ -z "$pc" ]; then
    items+=("pkg-config module"$'\t'"$m (not found)")
    continue
  fi
  items+=("pkg-config file"$'\t'"$(readlink -f "$pc")")
  while read -r req _; do modules+=("$req"); done < <(pkg-config --print-requires --print-requires-private "$m")
done

# "pkg[:arch], pkg: path" lines of dpkg -S, as "path<TAB>pkg" pairs.
owned=$(printf '%s\n' "${items[@]}" | cut -f2 | grep '^/' | xargs -r dpkg -S 2>/dev/null |
  awk -F': ' '{ n = split($1, p, ", "); for (i = 1; i <= n; i++) { sub(/:.*/, "", p[i]); print $2 "\t" p[i] } }')

missing=0
for item in "${items[@]}"; do
  what=${item%%$'\t'*}
  path=${item#*$'\t'}
  found=0 from=()
  while IFS=$'\t' read -r _ p; do
    from+=("$p")
    if grep -qxF -- "$p" <<<"$closure"; then found=1; break; fi
  done < <(awk -F'\t' -v path="$path" '$1 == path' <<<"$owned")
  ((found)) && continue
  missing=1
  if ((${#from[@]})); then
    echo "check-install: $what $path comes from $(IFS=,; echo "${from[*]}"), which the install list does not bring in" >&2
  else
    echo "check-install: $what $path belongs to no installed package" >&2
  fi
done

if ((missing)); then
  echo "check-install: the install step is incomplete: add the packages named above to scripts/install-deps.sh" >&2
  exit 1
fi
echo "check-install: every CMake package and pkg-config file of the build comes from the install list"
