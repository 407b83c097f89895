# make play: install what is missing, build Release, start the game.
# make test: install what is missing, build, run every test (normal build,
#            the AddressSanitizer/UndefinedBehaviorSanitizer build, and a short
#            regression run of each fuzz target over its seeds).
# make fuzz: fuzz each target for FUZZ_SECONDS (default 600) in turn.
BUILD       ?= build
ASAN_BUILD  ?= build-asan
FUZZ_BUILD  ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_TARGETS := scene text wav nav prefs
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=
ifneq ($(CI),)
CMAKE_FLAGS += -DKURAYAMI_WERROR=ON
endif
ARGS ?=

.PHONY: play test deps build build-asan build-fuzz test-normal test-asan test-fuzz fuzz bench clean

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

# The fuzz build is clang's; warnings are not errors there (clang's set
# differs from the compiler the project is checked with).
$(FUZZ_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKURAYAMI_FUZZ=ON \
	      $(CMAKE_FLAGS) -DKURAYAMI_WERROR=OFF

build-fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

test-fuzz: build-fuzz
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS) -L fuzz

fuzz: build-fuzz
	@mkdir -p $(FUZZ_BUILD)/fuzz-artifacts
	@for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz $$t for $(FUZZ_SECONDS) s"; \
	  mkdir -p $(FUZZ_BUILD)/fuzz-work/$$t; \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
	  ./$(FUZZ_BUILD)/tests/fuzz/kurayami_fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	      -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/fuzz-artifacts/$$t- \
	      $(FUZZ_BUILD)/fuzz-work/$$t $(FUZZ_BUILD)/fuzz-corpus/$$t || exit 1; \
	done

test: test-normal test-asan test-fuzz

bench: build
	@for b in $(BUILD)/kurayami_bench_*; do echo "== $$b"; ./$$b || exit 1; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
