# Base catalogue data: the converter that rebuilds the seed and the checks of the data files.
#   make test-data   converter tests and seed invariants; when ../shared/data exists, also
#                    checks that regenerating the seed reproduces the committed files.
#   make seed-data   regenerates data/foods/ from the public tables in ../shared/data, and
#                    data/requirements/, data/guidelines/ and data/breeds/ from their sources.
#   make lint-data   flake8 (pyflakes and pycodestyle) over the converters and their tests.

PUBLIC_FOOD_DATA ?= ../shared/data/food_composition
REQUIREMENT_DATA ?= ../shared/data/requirements
BREED_DATA ?= ../shared/data/breeds

.PHONY: test-data seed-data lint-data

test-data: deps
	@cd data/converter && python3 -m unittest discover -p 'test_*.py'

seed-data:
	@python3 data/converter/build_seed.py --taco $(PUBLIC_FOOD_DATA)/taco4 \
	  --usda $(PUBLIC_FOOD_DATA)/usda_sr28 --out data
	@python3 data/converter/build_requirements.py --source $(REQUIREMENT_DATA) --out data
	@python3 data/converter/build_guidelines.py --out data
	@python3 data/converter/build_breeds.py --source $(BREED_DATA) --out data

lint-data: deps
	@cd data/converter && flake8

TEST_TARGETS += test-data
LINT_TARGETS += lint-data
TEST_LINT_TARGETS += lint-data
