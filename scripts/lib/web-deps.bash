# The libraries of the web build, built once with emscripten from Debian's source packages and
# kept outside the clone; sourced by scripts/web.
#
#   web_deps_prefix
#       prints the install prefix that holds SDL2, SDL2_ttf, SDL2_mixer, freetype, zlib, SQLite
#       and fmt built for the web (and nlohmann/json's headers), building what is missing first.
#       The folder is keyed by emscripten's version and the source packages' versions, so a later
#       run reuses it and a new package version builds anew. GEMWICK_WEB_DEPS sets the parent
#       folder ($HOME/.cache/gemwick-web by default). emscripten's own ports download from
#       outside and are not used.

web_deps_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# emcc's optimiser needs Debian's node modules (acorn); its check of its own set-up on every call
# costs a second each.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EMCC_SKIP_SANITY_CHECK=1

# Debian source package and the name of its upstream tarball's folder.
web_deps_packages=(zlib freetype fmtlib libsdl2 libsdl2-ttf libsdl2-mixer sqlite3)

web_deps_apt() {
  # Source packages come from the archive the machine already uses, through a deb-src list of our
  # own, so that /etc/apt stays as it is.
  local state=$1
  shift
  apt-get -o Dir::Etc::SourceParts="$state/sources.d" -o Dir::Etc::SourceList=/dev/null \
    -o Dir::State::Lists="$state/lists" -o APT::Sandbox::User=root "$@"
}

web_deps_fetch_sources() {
  local state=$1
  mkdir -p "$state/sources.d" "$state/lists/partial" "$state/src"
  local list
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -e "$list" ] || continue
    sed 's/^Types: deb$/Types: deb-src/' "$list" >"$state/sources.d/$(basename "$list")"
  done
  if [ -s /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$state/sources.d/main.list"
  fi
  web_deps_apt "$state" update -qq
  (cd "$state/src" && web_deps_apt "$state" source --download-only -qq "${web_deps_packages[@]}")
}

# The versions that key the prefix: emscripten's and each source package's.
web_deps_key() {
  local state=$1
  {
    emcc --version | head -1
    (cd "$state/src" && ls ./*.dsc)
    cat "$web_deps_here/web-deps.bash" "$web_deps_here/web/sdl2-checks.cmake"
  } | sha256sum | cut -c1-16
}

web_deps_unpack() {
  # Unpacks the upstream tarball of source package $1 into $2 and prints the folder made.
  local src=$1 into=$2 orig
  orig=$(ls "$src"/"$3"_*.orig.tar.* | grep -v -- '-[a-z0-9]*\.tar\.' | grep -v '\.asc$' | head -1)
  mkdir -p "$into"
  tar -xf "$orig" -C "$into"
  ls -d "$into"/*/ | head -1
}

web_deps_cmake() {
  # Configures, builds and installs the CMake project in $1 into $prefix.
  local source=$1 build=$2
  shift 2
  emcmake cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="-pthread" -DCMAKE_CXX_FLAGS="-pthread" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 ||
    { cat "$build.log" >&2; return 1; }
  cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 || { tail -40 "$build.log" >&2; return 1; }
  cmake --install "$build" >>"$build.log" 2>&1
}

web_deps_build() {
  local state=$1 work=$2 dir file
  # zlib: its sources compiled as one static library (its CMake file wants the Windows resource
  # that the Debian tarball leaves out)
  dir=$(web_deps_unpack "$state/src" "$work/zlib" zlib) || return 1
  mkdir -p "$prefix/include" "$prefix/lib" "$work/zlib-objects" || return 1
  for file in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    emcc -O2 -pthread -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$dir/$file.c" -o "$work/zlib-objects/$file.o" || return 1
  done
  emar rcs "$prefix/lib/libz.a" "$work"/zlib-objects/*.o || return 1
  cp "$dir/zlib.h" "$dir/zconf.h" "$prefix/include/" || return 1
  # freetype, with zlib and nothing else outside
  dir=$(web_deps_unpack "$state/src" "$work/freetype" freetype) || return 1
  web_deps_cmake "$dir" "$work/freetype-build" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON || return 1
  # fmt
  dir=$(web_deps_unpack "$state/src" "$work/fmt" fmtlib) || return 1
  web_deps_cmake "$dir" "$work/fmt-build" -DFMT_TEST=OFF -DFMT_DOC=OFF || return 1
  # SDL2: its configure step asks the compiler ~170 questions whose answers are known
  dir=$(web_deps_unpack "$state/src" "$work/sdl2" libsdl2) || return 1
  web_deps_cmake "$dir" "$work/sdl2-build" -C "$web_deps_here/web/sdl2-checks.cmake" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON -DSDL_HIDAPI=OFF -DSDL_DBUS=OFF \
    -DSDL_IBUS=OFF -DSDL_OPENGL=OFF -DSDL_VULKAN=OFF -DSDL_OFFSCREEN=OFF -DSDL_DISKAUDIO=OFF \
    -DSDL_CCACHE=OFF -DSDL_SYSTEM_ICONV=OFF || return 1
  # SDL2_ttf over our freetype, without harfbuzz
  dir=$(web_deps_unpack "$state/src" "$work/sdl2-ttf" libsdl2-ttf) || return 1
  web_deps_cmake "$dir" "$work/sdl2-ttf-build" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_INSTALL=ON || return 1
  # SDL2_mixer: the game plays sounds it synthesises, so no decoder library is needed
  dir=$(web_deps_unpack "$state/src" "$work/sdl2-mixer" libsdl2-mixer) || return 1
  web_deps_cmake "$dir" "$work/sdl2-mixer-build" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF \
    -DSDL2MIXER_INSTALL=ON || return 1
  # SQLite: the amalgamation made by its own configure, compiled as one static library
  dir=$(web_deps_unpack "$state/src" "$work/sqlite" sqlite3) || return 1
  (cd "$dir" && ./configure --disable-tcl >"$work/sqlite-configure.log" 2>&1 && make sqlite3.c >>"$work/sqlite-configure.log" 2>&1) ||
    { tail -40 "$work/sqlite-configure.log" >&2; return 1; }
  mkdir -p "$prefix/include" "$prefix/lib" || return 1
  emcc -O2 -pthread -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c "$dir/sqlite3.c" -o "$work/sqlite3.o" || return 1
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o" || return 1
  cp "$dir/sqlite3.h" "$dir/sqlite3ext.h" "$prefix/include/" || return 1
  # nlohmann/json is headers only: the machine's copy, with its CMake package
  cp -r /usr/include/nlohmann "$prefix/include/" || return 1
  mkdir -p "$prefix/share/cmake" || return 1
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/" || return 1
}

web_deps_prefix() {
  local root=${GEMWICK_WEB_DEPS:-$HOME/.cache/gemwick-web}
  local state="$root/sources" key
  if ! ls "$state/src"/*.dsc >/dev/null 2>&1 || [ "$(ls "$state/src"/*.dsc | wc -l)" -lt ${#web_deps_packages[@]} ]; then
    web_deps_fetch_sources "$state" >&2
  fi
  key=$(web_deps_key "$state")
  prefix="$root/deps-$key"
  if [ ! -e "$prefix/.complete" ]; then
    echo "web: building the libraries for the web once into $prefix" >&2
    local work
    work=$(mktemp -d)
    rm -rf "$prefix"
    local started=$SECONDS
    web_deps_build "$state" "$work" >&2 || { echo "web: building the libraries failed (the logs are in $work)" >&2; return 1; }
    rm -rf "$work"
    echo "web: the libraries took $((SECONDS - started)) s" >&2
    touch "$prefix/.complete"
  fi
  echo "$prefix"
}
