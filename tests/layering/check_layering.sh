#!/usr/bin/env bash
# Fails when a source includes a header of a library that its own library does not use (which,
# with the libraries in dependency order, is a header of a library above its own), when a source
# includes a header from a folder that src/CMakeLists.txt adds after its own (the links may allow
# it, but the folders would no longer read in dependency order), when a header under src/ belongs
# to no library, or when a headless library includes a wxWidgets GUI header.
# Usage: check_layering.sh MANIFEST SRC_DIR
set -uo pipefail
manifest=$1
src=$2

# wxWidgets headers that belong to wxBase; everything else under wx/ is the GUI half.
base_headers=" defs.h string.h log.h intl.h translation.h uilocale.h thread.h config.h confbase.h
  fileconf.h filename.h file.h ffile.h stdpaths.h datetime.h arrstr.h stream.h wfstream.h mstream.h
  sstream.h txtstrm.h zstream.h utils.h init.h event.h timer.h tokenzr.h regex.h textfile.h textbuf.h
  dir.h filefn.h filesys.h fs_mem.h hashmap.h hashset.h buffer.h strconv.h chartype.h crt.h wxcrt.h
  math.h longlong.h debug.h atomic.h scopedptr.h vector.h list.h dynarray.h object.h clntdata.h
  variant.h any.h cmdline.h process.h stopwatch.h platinfo.h version.h msgout.h module.h
  zipstrm.h archive.h base64.h numformat.h xlocale.h wxchar.h snglinst.h tracker.h weakref.h
  sharedptr.h scopeguard.h convauto.h fontenc.h encconv.h mimetype.h apptrait.h evtloop.h "

# One line with a blank on either side of every name, so that each name can be matched whole.
base_headers=" $(echo $base_headers) "

declare -A owner     # file (relative to src) -> library
declare -A headless  # library -> True/False
declare -A uses      # "lib dep" -> 1
declare -A folder_rank # folder -> its place in the order src/CMakeLists.txt adds the folders
folders=0
lib=""
while read -r kind a b; do
  case $kind in
    library) lib=$a; headless[$lib]=$b ;;
    file) owner[$a]=$lib ;;
    uses) uses["$lib $a"]=1 ;;
    folder) folder_rank[$a]=$folders; folders=$((folders + 1)) ;;
  esac
done < "$manifest"

status=0
fail() { echo "layering: $*"; status=1; }

((folders)) || fail "$manifest names no folder"

for lib in "${!headless[@]}"; do
  if [ "${headless[$lib]}" = "TRUE" ] && [ -n "${uses["$lib rv_wx_gui"]+x}" ]; then
    fail "$lib is headless but links the wxWidgets GUI libraries"
  fi
done

# Every header under src/ must be listed in a library, so that the check sees it.
while IFS= read -r h; do
  rel=${h#"$src"/}
  [ -n "${owner[$rel]+x}" ] || fail "$rel is listed in no library"
done < <(find "$src" -name '*.h' | sort)

# Every include line of every listed file, read in one pass ("file<TAB>include"): a process per
# file would cost more than the checks.
files=()
for file in "${!owner[@]}"; do
  [ -f "$src/$file" ] && files+=("$file")
done
while IFS=$'\t' read -r file inc; do
  lib=${owner[$file]}
  dir=${file%/*}
  [ "$dir" = "$file" ] && dir=.
  if [[ $inc =~ ^\"(.+)\"$ ]]; then
    name=${BASH_REMATCH[1]}
    if [ -f "$src/$dir/$name" ] && [ -n "${owner[$dir/$name]+x}" ]; then
      target=$dir/$name
    else
      target=$name
    fi
    dep=${owner[$target]-}
    if [ -z "$dep" ]; then
      [ -f "$src/$target" ] && fail "$file includes $name, which belongs to no library"
      continue
    fi
    from=${file%%/*}
    into=${target%%/*}
    if [ "$from" != "$into" ] && [ -n "${folder_rank[$from]+x}" ] && [ -n "${folder_rank[$into]+x}" ] &&
      ((folder_rank[$into] > folder_rank[$from])); then
      fail "$file includes $name from src/$into, which src/CMakeLists.txt adds after src/$from"
    fi
    [ "$dep" = "$lib" ] && continue
    [ -n "${uses["$lib $dep"]+x}" ] || fail "$file ($lib) includes $name of $dep, which $lib does not use"
  elif [[ $inc =~ ^\<wx/(.+)\>$ ]]; then
    name=${BASH_REMATCH[1]}
    if [ "${headless[$lib]}" = "TRUE" ] && [[ $base_headers != *" $name "* ]]; then
      fail "$file ($lib, headless) includes the wxWidgets GUI header wx/$name"
    fi
  fi
done < <(cd "$src" && ((${#files[@]})) && awk '
  /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]*[>"]/ {
    line = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
    match(line, /^[<"][^>"]*[>"]/)
    print FILENAME "\t" substr(line, RSTART, RLENGTH)
  }' "${files[@]}")

[ $status -eq 0 ] && echo "layering: ${#owner[@]} files checked, no violation"
exit $status
