# make run   - install what is missing, build the program and its folder (no tests), start the program
# make test  - the same set-up, then every test through ctest, once in the environment's
#              locale and once more in SECOND_LOCALE (two-digit years, comma decimals)
# make test-sanitize - every test once more, built with AddressSanitizer and
#              UndefinedBehaviorSanitizer in SAN_BUILD; the first error stops its test
# make bench - the same set-up, then the benchmarks (printed tables);
#              make bench BENCH_ARGS="--size 1m" for a million contacts
BUILD ?= build
JOBS ?= $(shell nproc)
BENCH_ARGS ?=
# Release without debug information: a full build with it takes several gigabytes of disk.
BUILD_TYPE ?= Release
SECOND_LOCALE ?= de_DE.UTF-8
SAN_BUILD ?= build-asan
SAN_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
# Qt's and fontconfig's caches live until exit: leak reports would be theirs.
SAN_ENV = ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:abort_on_error=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: deps configure build program run test test-sanitize bench clean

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
	cd $(BUILD) && LANG=$(SECOND_LOCALE) LC_ALL=$(SECOND_LOCALE) QT_QPA_PLATFORM=offscreen \
		XDG_RUNTIME_DIR=$(CURDIR)/$(BUILD)/xdg-runtime ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Sanitize \
		-DCMAKE_CXX_FLAGS_SANITIZE="-O1 $(SAN_FLAGS)" -DCMAKE_C_FLAGS_SANITIZE="-O1 $(SAN_FLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS_SANITIZE="$(SAN_FLAGS)"
	cmake --build $(SAN_BUILD) -j $(JOBS)
	mkdir -p $(SAN_BUILD)/xdg-runtime && chmod 700 $(SAN_BUILD)/xdg-runtime
	cd $(SAN_BUILD) && $(SAN_ENV) QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$(CURDIR)/$(SAN_BUILD)/xdg-runtime \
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
