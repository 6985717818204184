# Convenience targets around CMake. "make play" builds and starts tarn in
# the directory of the shipped opening book; "make test" builds everything
# and runs every test; "make speed" prints the speed report.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all play test sanitize speed clean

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

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
