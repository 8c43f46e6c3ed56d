#!/bin/sh
# Writes the C++ source that stands, in the Linux archive's bombdrop, for the shared libraries
# that Debian's static SDL2 calls directly, so that the program needs none of them to start:
#   cmake/runtime_libraries.sh OUT.cpp LIBSDL2.a MODE:LIBRARY.so...
# MODE "open": the library is opened when the program starts, where the system has it (the X11
# libraries, on every desktop, XWayland's too); "none": never opened (Wayland, sound, the
# console's graphics, which the program does not use; SDL then takes the X11 window). Each
# function of those libraries that SDL calls becomes a jump through a slot, filled at start
# with the library's own function or, where there is none, one that returns 0, which SDL reads
# as "not there". Each object SDL takes the address of becomes a zero-filled one of the same
# size: only the libraries left unopened have such objects.
set -eu
out=$1 sdl=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
nm -u "$sdl" 2>/dev/null | awk '{ print $2 }' | LC_ALL=C sort -u >"$work/wanted"
: >"$work/functions"
: >"$work/objects"
: >"$work/libraries"
index=0
for entry in "$@"; do
  mode=${entry%%:*} library=${entry#*:}
  soname=$(objdump -p "$library" | awk '$1 == "SONAME" { print $2 }')
  [ -n "$soname" ] || { echo "runtime_libraries.sh: $library has no soname" >&2; exit 1; }
  if [ "$mode" = open ]; then echo "    \"$soname\"," >>"$work/libraries"; else echo "    nullptr,  // $soname" >>"$work/libraries"; fi
  nm -D -S --defined-only "$library" | awk -v lib="$index" -v mode="$mode" \
    -v functions="$work/functions" -v objects="$work/objects" '
    { name = $NF; sub(/@.*/, "", name) }  # without its version (libxkbcommon has them)
    NF == 4 && $3 ~ /^[TtWwi]$/ { print name, lib >> functions; next }
    NF == 4 { print name, lib, $2 >> objects; next }
    NF == 3 && $2 ~ /^[TtWwi]$/ { print name, lib >> functions }'
  index=$((index + 1))
done
# Each name once, from the first library that has it, and only those SDL asks for.
for kind in functions objects; do
  awk '!seen[$1]++' "$work/$kind" | LC_ALL=C sort -k1,1 | join - "$work/wanted" >"$work/$kind.used"
done
if [ -s "$work/objects.used" ]; then
  # An object of a library that is opened would be two objects, ours and the library's.
  awk 'NR == FNR { if (/^    "/) opened[FNR - 1] = 1; next } ($2 in opened) { print $1; bad = 1 }
       END { exit bad }' "$work/libraries" "$work/objects.used" >"$work/bad" ||
    { echo "runtime_libraries.sh: objects of opened libraries: $(cat "$work/bad")" >&2; exit 1; }
fi
count=$(wc -l <"$work/functions.used")
{
  echo "// Made by cmake/runtime_libraries.sh from $(basename "$sdl"): do not edit."
  echo "#include <dlfcn.h>"
  echo
  echo "extern \"C\" __attribute__((visibility(\"hidden\"))) void* bombdrop_runtime_slot[$count];"
  echo "void* bombdrop_runtime_slot[$count];"
  echo
  echo "namespace {"
  echo "const char* const libraries[] = {"
  cat "$work/libraries"
  echo "};"
  echo "struct Function {"
  echo "  const char* name;"
  echo "  unsigned char library;"
  echo "};"
  echo "const Function functions[$count] = {"
  awk '{ printf "    {\"%s\", %s},\n", $1, $2 }' "$work/functions.used"
  echo "};"
  echo "long absent() { return 0; }"
  echo
  echo "__attribute__((constructor)) void open_libraries() {"
  echo "  void* handles[sizeof libraries / sizeof *libraries] = {};"
  echo "  for (unsigned i = 0; i < sizeof libraries / sizeof *libraries; ++i) {"
  echo "    if (libraries[i] != nullptr) handles[i] = dlopen(libraries[i], RTLD_NOW | RTLD_LOCAL);"
  echo "  }"
  echo "  for (unsigned i = 0; i < $count; ++i) {"
  echo "    void* handle = handles[functions[i].library];"
  echo "    void* function = handle != nullptr ? dlsym(handle, functions[i].name) : nullptr;"
  echo "    bombdrop_runtime_slot[i] = function != nullptr ? function : reinterpret_cast<void*>(&absent);"
  echo "  }"
  echo "}"
  echo "}  // namespace"
  echo
  echo "asm(R\"(.text"
  awk '{ printf "  .globl %s\n  .type %s, @function\n%s:\n  jmp *bombdrop_runtime_slot+%d(%%rip)\n", $1, $1, $1, (NR - 1) * 8 }' \
    "$work/functions.used"
  echo "  .data"
  awk '{ printf "  .globl %s\n  .type %s, @object\n  .size %s, 0x%s\n  .balign 16\n%s:\n  .zero 0x%s\n", $1, $1, $1, $3, $1, $3 }' \
    "$work/objects.used"
  echo "  .text)\");"
} >"$out"
