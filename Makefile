# Convenience targets around CMake. "make play" builds and starts tarn in
# the directory of the shipped opening book; "make test" builds everything
# and runs every test; "make speed" prints the speed report; "make pgo"
# builds profile-optimised programs in build-pgo.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
PGO_BUILD ?= build-pgo
PROGRAMS = tarn tarn_knightmate tarn_lean
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all play test sanitize speed pgo clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

play: all
	./$(BUILD)/tarn

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && TARN_PERFT_MAX_LEAVES=1000000 ctest --output-on-failure -j $(JOBS)

# Nodes, time and callgrind instructions per node of the benchmark search;
# docs/SPEED.md keeps the history of these figures.
speed: all
	python3 tools/speed_report.py $(BUILD)

# Profile-guided build of the three programs in $(PGO_BUILD): an
# instrumented build runs the built-in benchmark, then the programs are
# built again from what it recorded. The plain build does not depend on it.
pgo:
	rm -rf $(PGO_BUILD)/pgo-data
	cmake -S . -B $(PGO_BUILD) -DCMAKE_BUILD_TYPE=Release -DTARN_TESTS=OFF -DTARN_PGO=generate
	cmake --build $(PGO_BUILD) -j $(JOBS) --target $(PROGRAMS)
	for p in $(PROGRAMS); do \
	  dir=$$(mktemp -d) && (cd $$dir && printf 'bench\nquit\n' | $(CURDIR)/$(PGO_BUILD)/$$p > /dev/null); \
	  rm -rf $$dir; \
	done
	cmake -S . -B $(PGO_BUILD) -DTARN_PGO=use
	cmake --build $(PGO_BUILD) -j $(JOBS) --target $(PROGRAMS)
	python3 tools/speed_report.py $(PGO_BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(PGO_BUILD)
