# make play: install what is missing, build Release, start the game.
# make test: install what is missing, build, run every test (normal build and
#            the AddressSanitizer/UndefinedBehaviorSanitizer build).
BUILD       ?= build
ASAN_BUILD  ?= build-asan
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=
ifneq ($(CI),)
CMAKE_FLAGS += -DKURAYAMI_WERROR=ON
endif
ARGS ?=

.PHONY: play test deps build build-asan test-normal test-asan bench bench-base clean

deps:
	@bash scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/kurayami $(ARGS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKURAYAMI_SANITIZE=ON \
	      -DKURAYAMI_UNIT_TESTS_ONLY=ON $(CMAKE_FLAGS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-normal: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS) --timeout 900 -L unit

test: test-normal test-asan

# The frame figures compare this build with an earlier one, built by
# `make bench-base` (BENCH_REF, main by default) or named by BENCH_BASE.
BENCH_REF      ?= main
BENCH_BASE_DIR ?= build-bench-base
BENCH_BASE     ?= $(wildcard $(BENCH_BASE_DIR)/build/kurayami)

bench: build
	@for b in $(BUILD)/kurayami_bench_*; do echo "== $$b"; ./$$b || exit 1; done
	@echo "== frames (bench/README.md)"
	@python3 bench/render/frame_bench.py --new $(BUILD)/kurayami $(if $(BENCH_BASE),--base $(BENCH_BASE))

bench-base: deps
	rm -rf $(BENCH_BASE_DIR)/src && mkdir -p $(BENCH_BASE_DIR)/src
	git archive $(BENCH_REF) | tar -x -C $(BENCH_BASE_DIR)/src
	cmake -S $(BENCH_BASE_DIR)/src -B $(BENCH_BASE_DIR)/build -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BASE_DIR)/build -j $(JOBS) --target kurayami kurayami_sounds

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
