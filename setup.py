"""The Python module hullpeel for pip and python3 -m build: CMake builds
the extension (only the module and the engine's library beneath it, see
CMakeLists.txt) through scikit-build. The version is the project's, read
from CMakeLists.txt, the one the commands print with --version."""
import re
from pathlib import Path

from skbuild import setup


def project_version():
    text = (Path(__file__).resolve().parent / "CMakeLists.txt").read_text()
    return re.search(r"^project\(hullpeel VERSION ([0-9.]+)", text, re.MULTILINE).group(1)


setup(
    name="hullpeel",
    version=project_version(),
    description="Convex layers (onion-peeling depth) of point sets, in process, for NumPy arrays",
    long_description=(Path(__file__).resolve().parent / "src" / "python" / "hullpeel" / "__init__.py")
    .read_text().split('"""')[1],
    long_description_content_type="text/plain",
    packages=["hullpeel"],
    package_dir={"": "src/python"},
    package_data={"hullpeel": ["_hullpeel.pyi", "py.typed"]},
    python_requires=">=3.9",
    install_requires=["numpy"],
    cmake_args=["-DBUILD_TESTING=OFF"],
)
