# Convenience targets around CMake. "make play" builds tarn alone and
# starts it in the directory of the shipped opening book; "make test"
# installs the Debian packages the tests need, builds everything and runs
# every test; "make speed" prints the speed report; "make deb" builds the
# Debian package; "make web" builds the programs for the browser and the
# page (build-web/); "make windows" builds the programs for Windows and
# their zip file. "make check" is the edit-test loop: the programs and the
# tests built plainly (no profile, no link-time optimisation), the unit
# tests and the quick end-to-end tests; "make format" lays the sources out
# as .clang-format says.
#
# The Release build is profile-guided: an instrumented copy of a program in
# $(TRAIN_BUILD) runs the built-in benchmark, and the build in $(BUILD) is
# optimised from what it recorded. Each program is trained on its own, when
# it is first built and again when a source changes, so that "make play"
# trains tarn alone. "make PGO=0 ..." builds without it (for compilers that
# lack GCC's profile options); the programs behave the same either way.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
TRAIN_BUILD ?= build-train
WEB_BUILD ?= build-web
PGO ?= 1
# The processor the programs are compiled for: "auto" is the one building
# them (up to x86-64-v3), "portable" any x86-64 (see CMakeLists.txt).
ARCH ?= auto
PROGRAMS = tarn tarn_knightmate tarn_lean
# The CMake targets of a program: its layers' libraries (CMakeLists.txt) and
# the program itself.
LAYERS = platform board eval search book game jobs protocol app
program_targets = $(foreach layer,$(LAYERS),$(1)_$(layer)) $(1)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SOURCES := $(wildcard src/*.h src/*/*.h src/*/*.cpp) CMakeLists.txt
PGO_DATA := $(CURDIR)/$(TRAIN_BUILD)/pgo-data
PACKAGES := tools/packages.sh

# The training run: the built-in benchmark, three short searches of a
# middle-game position (about a second).
TRAINING_SCRIPT := bench\nquit\n

# Where "make install" puts the programs (PREFIX/bin), the opening book
# (PREFIX/share/tarn) and the manual pages (PREFIX/share/man/man6); DESTDIR
# stages the files elsewhere, as packagers do.
PREFIX ?= /usr/local
# Further options of the Release build's configuration.
CMAKE_OPTIONS ?=

# The Debian package is built in directories of its own, for any x86-64
# processor and with the Debian layout (programs in /usr/games, the book in
# /usr/share/games/tarn); the .deb file lands in $(BUILD).
DEB_BUILD ?= build-deb
DEB_TRAIN_BUILD ?= build-deb-train
DEB_LAYOUT = -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games

ifeq ($(PGO),1)
PGO_OPTIONS = -DTARN_PGO=use -DTARN_PGO_DIR=$(PGO_DATA)
trained = $(patsubst %,$(TRAIN_BUILD)/trained-%,$(1))
else
PGO_OPTIONS = -DTARN_PGO=OFF
trained =
endif
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTARN_ARCH=$(ARCH) $(PGO_OPTIONS) \
  -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_OPTIONS)

# The trainings and builds share build directories: one recipe at a time.
.NOTPARALLEL:
.PHONY: all programs play packages test check format sanitize tsan speed clean install deb web windows

# Everything: the three programs, the tools and the tests.
all: packages $(call trained,$(PROGRAMS))
	$(CONFIGURE) -DTARN_TESTS=ON -DTARN_WEB_BUILD=$(CURDIR)/$(WEB_BUILD)
	cmake --build $(BUILD) -j $(JOBS)

# The three programs alone.
programs: $(call trained,$(PROGRAMS))
	$(CONFIGURE) -DTARN_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

# Only what play needs: no tests, no GoogleTest, no other program.
play: $(call trained,tarn)
	$(CONFIGURE) -DTARN_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target tarn
	./$(BUILD)/tarn

# The three programs, the book and the manual pages, where a GUI user
# looks for them.
install: programs
	cmake --install $(BUILD) --prefix $(PREFIX)

# An instrumented program runs the training script once, in an empty
# directory so that no opening book is read. Its old profile is dropped
# first (the counts would add up), and the optimised build's objects of
# that program afterwards, so that they are compiled from the new one.
$(TRAIN_BUILD)/trained-%: $(SOURCES)
	cmake -S . -B $(TRAIN_BUILD) -DCMAKE_BUILD_TYPE=Release -DTARN_ARCH=$(ARCH) -DTARN_TESTS=OFF -DTARN_PGO=generate -DTARN_PGO_DIR=$(PGO_DATA)
	cmake --build $(TRAIN_BUILD) -j $(JOBS) --target $*
	for target in $(call program_targets,$*); do rm -f $(PGO_DATA)/*#$$target.dir#*; done
	dir=$$(mktemp -d) && (cd $$dir && printf '$(TRAINING_SCRIPT)' | $(CURDIR)/$(TRAIN_BUILD)/$* > /dev/null); \
	  status=$$?; rm -rf $$dir; exit $$status
	for target in $(call program_targets,$*); do \
	  [ ! -d $(BUILD)/CMakeFiles/$$target.dir ] || find $(BUILD)/CMakeFiles/$$target.dir -name '*.o' -delete; \
	done
	touch $@

# The Debian packages of the tests, installed when missing.
packages:
	$(PACKAGES) test

# The Debian package, the web build and the Windows zip are built before
# the tests, which install the one, run the page in a browser and the
# others' programs under Wine.
test: all deb web windows
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The Debian package: the programs built (and trained) for any x86-64 in
# $(DEB_BUILD), then packed by tools/make_deb.sh with dpkg-deb.
deb:
	$(PACKAGES) deb
	$(MAKE) programs BUILD=$(DEB_BUILD) TRAIN_BUILD=$(DEB_TRAIN_BUILD) ARCH=portable \
	  CMAKE_OPTIONS="$(DEB_LAYOUT) $(CMAKE_OPTIONS)"
	tools/make_deb.sh $(DEB_BUILD) $(BUILD)

# The three programs as WebAssembly workers (tarn.js and tarn.wasm, ...)
# with Debian's emscripten, and the page beside them: serve $(WEB_BUILD)
# with any static file server (python3 -m http.server -d $(WEB_BUILD)).
# The board component comes from npm, installed from web/package-lock.json.
web:
	$(PACKAGES) web
	JOBS=$(JOBS) tools/build_web.sh $(WEB_BUILD)

# The programs for 64-bit Windows, cross-compiled with MinGW-w64
# (cmake/windows-x86-64.cmake) in a build directory of their own, for
# processors of level $(WIN_ARCH) (popcnt; the Linux builds' choice at
# start-up needs the ELF loader), and packed by tools/make_windows_zip.sh
# into $(WIN_BUILD)/tarn-<version>-windows-x86-64.zip with the book, a
# README for Windows users and the licence. The programs are linked one after
# another: MinGW's link-time optimiser has failed on parallel links.
WIN_BUILD ?= build-win
WIN_ARCH ?= x86-64-v2
windows:
	$(PACKAGES) windows
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/windows-x86-64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DTARN_ARCH=$(WIN_ARCH) -DTARN_TESTS=OFF
	for program in $(PROGRAMS); do cmake --build $(WIN_BUILD) -j $(JOBS) --target $$program || exit 1; done
	tools/make_windows_zip.sh $(WIN_BUILD)

# The edit-test loop: everything but the slow end-to-end tests (the package,
# Windows, GUI, browser and match tests, the check of the mate problems'
# keys, the self-play game and the soak tests), which "make test" runs.
CHECK_BUILD ?= build-check
CHECK_SKIP = e2e\.test_(package|windows|gui|mate_problem_keys|match|xboard_game|slow_.*)|web\.test_(web|package)
check:
	cmake -S . -B $(CHECK_BUILD) -DCMAKE_BUILD_TYPE=Release -DTARN_PGO=OFF -DTARN_LTO=OFF -DTARN_TESTS=ON
	cmake --build $(CHECK_BUILD) -j $(JOBS)
	cd $(CHECK_BUILD) && ctest --output-on-failure -j $(JOBS) -E '$(CHECK_SKIP)'

# The sources laid out as .clang-format says (clang-format, Debian's clang-format).
CLANG_FORMAT ?= clang-format
FORMAT_SOURCES = $(wildcard src/*.h src/*/*.h src/*/*.cpp tests/unit/*.cpp tests/support/*.h \
  fuzz/*.cpp fuzz/*.h tools/*.cpp tools/*.h cmake/*.cpp)
format:
	$(CLANG_FORMAT) -i --style=file $(FORMAT_SOURCES)

sanitize: packages
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && TARN_PERFT_MAX_LEAVES=1000000 ctest --output-on-failure -j $(JOBS)

# The tests that run searches in threads (the parallel search, the shared
# table, the options that set threads, file jobs split over processes or
# run on several cores with --jobs),
# built with ThreadSanitizer: any report fails them.
TSAN_TESTS = Threads|TableWords|e2e\.test_threads|e2e\.test_file_streams|e2e\.test_jobs
tsan: packages
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_TSAN=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

# Callgrind instructions per node, whole-process time against the reference
# build (built into build-ref/ on first use) and nodes per second beside the
# installed Debian engines; docs/SPEED.md keeps the history of these figures.
# SPEED_ARGS passes options, e.g. SPEED_ARGS="--pairs 3 --skip nps".
speed: programs
	$(PACKAGES) speed
	python3 tools/speed_report.py $(BUILD) $(SPEED_ARGS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(TRAIN_BUILD) $(DEB_BUILD) $(DEB_TRAIN_BUILD) $(WEB_BUILD) $(WEB_BUILD)-train $(WIN_BUILD) \
	  $(CHECK_BUILD)
