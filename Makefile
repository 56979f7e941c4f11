# make run   - install what is missing, build the program and its folder (no tests), start the program
# make test  - the same set-up, then every test through ctest
# make bench - the same set-up, then the benchmarks (printed tables);
#              make bench BENCH_ARGS="--size 1m" for a million contacts
BUILD ?= build
JOBS ?= $(shell nproc)
BENCH_ARGS ?=
# Release without debug information: a full build with it takes several gigabytes of disk.
BUILD_TYPE ?= Release

.PHONY: deps configure build program run test bench clean

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program, the database tool and the program folder: not the test programs.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target velkor mkdb program_folder

run: program
	$(BUILD)/program/velkor

test: build
	mkdir -p $(BUILD)/xdg-runtime && chmod 700 $(BUILD)/xdg-runtime
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$(CURDIR)/$(BUILD)/xdg-runtime \
		ctest --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD) --target benches -j $(JOBS)
	# Only the programs: the build also leaves folders named bench_*_autogen beside them.
	# Every benchmark runs; one that could not run fails the run at the end (a missed target does not).
	cd $(BUILD) && status=0; for b in ./bench_*; do \
		if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" $(BENCH_ARGS) || status=1; fi; \
	done; exit $$status

clean:
	rm -rf $(BUILD)
