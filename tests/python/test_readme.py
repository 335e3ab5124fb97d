"""The README's Python examples (its pycon blocks) run as doctests."""
import doctest
import re
from pathlib import Path

README = Path(__file__).resolve().parent.parent.parent / "README.md"


def test_the_readme_examples_print_what_they_show():
    blocks = re.findall(r"```pycon\n(.*?)```", README.read_text(), re.S)
    assert blocks, "no pycon block in README.md"
    parser, runner = doctest.DocTestParser(), doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    for number, block in enumerate(blocks):
        runner.run(parser.get_doctest(block, {}, f"README block {number}", str(README), 0))
    assert runner.summarize(verbose=False).failed == 0
