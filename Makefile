# Convenience targets around CMake. "make play" builds and starts tarn in
# the directory of the shipped opening book; "make test" builds everything
# and runs every test; "make speed" prints the speed report.
#
# The Release build is profile-guided: an instrumented copy of the three
# programs in $(TRAIN_BUILD) runs the built-in benchmark, and the build in
# $(BUILD) is optimised from what it recorded. Training runs again when a
# source changes. "make PGO=0 ..." builds without it (for compilers that
# lack GCC's profile options); the programs behave the same either way.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
TRAIN_BUILD ?= build-train
PGO ?= 1
PROGRAMS = tarn tarn_knightmate tarn_lean
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SOURCES := $(wildcard src/*.h src/*/*.h src/*/*.cpp) CMakeLists.txt
PGO_DATA := $(CURDIR)/$(TRAIN_BUILD)/pgo-data

.PHONY: all play test sanitize speed clean

ifeq ($(PGO),1)
all: $(TRAIN_BUILD)/trained
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTARN_PGO=use -DTARN_PGO_DIR=$(PGO_DATA)
	cmake --build $(BUILD) -j $(JOBS)
else
all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTARN_PGO=OFF
	cmake --build $(BUILD) -j $(JOBS)
endif

# The instrumented programs each run "bench" once, in an empty directory
# so that no opening book is read.
$(TRAIN_BUILD)/trained: $(SOURCES)
	rm -rf $(PGO_DATA)
	cmake -S . -B $(TRAIN_BUILD) -DCMAKE_BUILD_TYPE=Release -DTARN_TESTS=OFF -DTARN_PGO=generate -DTARN_PGO_DIR=$(PGO_DATA)
	cmake --build $(TRAIN_BUILD) -j $(JOBS) --target $(PROGRAMS)
	for p in $(PROGRAMS); do \
	  dir=$$(mktemp -d) && (cd $$dir && printf 'bench\nquit\n' | $(CURDIR)/$(TRAIN_BUILD)/$$p > /dev/null); \
	  status=$$?; rm -rf $$dir; [ $$status -eq 0 ] || exit $$status; \
	done
	touch $(PGO_DATA)/trained $@

play: all
	./$(BUILD)/tarn

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && TARN_PERFT_MAX_LEAVES=1000000 ctest --output-on-failure -j $(JOBS)

# Callgrind instructions per node, whole-process time against the reference
# build (built into build-ref/ on first use) and nodes per second beside the
# installed Debian engines; docs/SPEED.md keeps the history of these figures.
# SPEED_ARGS passes options, e.g. SPEED_ARGS="--pairs 3 --skip nps".
speed: all
	python3 tools/speed_report.py $(BUILD) $(SPEED_ARGS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TRAIN_BUILD)
