# Shared by the build scripts: where the dependencies built from source live.
FL3_DEPS_DIR="${FL3_DEPS_DIR:-$HOME/.cache/fl3-deps/sdl3-3.2}"
export FL3_DEPS_DIR
# How many compile jobs and tests run at once; a shared machine sets fewer.
FL3_JOBS="${FL3_JOBS:-$(nproc)}"
export FL3_JOBS
