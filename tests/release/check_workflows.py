"""Checks the hosted workflows as far as they can be checked here.

    python3 check_workflows.py WORKFLOW_DIR REPOSITORY_ROOT

Each workflow must parse as YAML and have jobs; a job that calls another
workflow of the repository must name one that exists and may be called; a
file of the repository that a step runs (.ci/..., cmake/...) must exist; every
artifact a job downloads must be uploaded by a job it needs; and the release
must be made by a tag v..., publish only after every other job, refuse to go
on when the tag is not the project's version, check the zips against their
SHA256SUMS before it publishes them, and publish exactly the zips that its
jobs upload.
"""

import pathlib
import re
import sys

import yaml


def triggers(workflow):
    # YAML 1.1 reads the key `on` as true.
    return workflow.get("on", workflow.get(True))


def zips_named(text):
    """The zips a text names, each version written as VERSION."""
    text = re.sub(r"\$\{\{ *needs\.version\.outputs\.version *\}\}|\$VERSION", "VERSION", text)
    return set(re.findall(r"Nimbrel-VERSION-[\w.-]+?\.zip", text))


def needed(job):
    needs = job.get("needs", [])
    return [needs] if isinstance(needs, str) else list(needs)


def main(workflow_dir, root):
    problems = []
    workflows = {}
    for path in sorted(pathlib.Path(workflow_dir).glob("*.yml")):
        try:
            workflow = yaml.safe_load(path.read_text())
        except yaml.YAMLError as error:
            problems.append(f"{path.name}: does not parse: {error}")
            continue
        if not isinstance(workflow, dict) or not workflow.get("jobs"):
            problems.append(f"{path.name}: has no jobs")
            continue
        workflows[path.name] = workflow

    for name, workflow in workflows.items():
        jobs = workflow["jobs"]
        uploads = {}
        for job_name, job in jobs.items():
            for need in needed(job):
                if need not in jobs:
                    problems.append(f"{name}: job {job_name} needs {need}, which is no job")
            called = job.get("uses", "")
            if called.startswith("./"):
                target = pathlib.Path(root, called)
                if not target.is_file():
                    problems.append(f"{name}: job {job_name} calls {called}, which is missing")
                elif "workflow_call" not in (triggers(yaml.safe_load(target.read_text())) or {}):
                    problems.append(f"{name}: job {job_name} calls {called}, "
                                    "which has no workflow_call trigger")
            for step in job.get("steps", []):
                for script in re.findall(r"(?<![\w/.-])((?:\.ci|cmake)/[\w.-]+)", step.get("run", "")):
                    if not pathlib.Path(root, script).is_file():
                        problems.append(f"{name}: job {job_name} runs {script}, which is missing")
                if step.get("uses", "").startswith("actions/upload-artifact"):
                    uploads[step["with"]["name"]] = job_name
        for job_name, job in jobs.items():
            for step in job.get("steps", []):
                if step.get("uses", "").startswith("actions/download-artifact"):
                    artifact = step["with"]["name"]
                    if uploads.get(artifact) not in needed(job):
                        problems.append(f"{name}: job {job_name} downloads {artifact}, "
                                        "which no job it needs uploads")

    release = workflows.get("release.yml")
    if release is None:
        problems.append("release.yml: missing")
    else:
        tags = (triggers(release) or {}).get("push", {}).get("tags", [])
        if tags != ["v*"]:
            problems.append(f"release.yml: made by the tags {tags}, not by v*")
        jobs = release["jobs"]
        others = set(jobs) - {"publish"}
        if "publish" not in jobs or set(needed(jobs["publish"])) != others:
            problems.append(f"release.yml: publish must need every other job: {sorted(others)}")
        for job_name, job in jobs.items():
            if job_name != "version" and "version" not in needed(job):
                problems.append(f"release.yml: job {job_name} does not wait for the tag's check")
        version_steps = " ".join(step.get("run", "") for step in jobs.get("version", {}).get("steps", []))
        if ".ci/check-release-tag.cmake" not in version_steps:
            problems.append("release.yml: the job version does not check the tag")
        publish_steps = [step.get("run", "") for step in jobs.get("publish", {}).get("steps", [])]
        gathers = [i for i, run in enumerate(publish_steps) if ".ci/gather-release.cmake" in run]
        publishes = [i for i, run in enumerate(publish_steps) if "gh release" in run]
        if not gathers or not publishes or min(gathers) > min(publishes):
            problems.append("release.yml: the job publish does not check the zips against their "
                            "SHA256SUMS (.ci/gather-release.cmake) before it publishes")
        uploaded = set()
        for job in jobs.values():
            for step in job.get("steps", []):
                if step.get("uses", "").startswith("actions/upload-artifact"):
                    uploaded |= zips_named(step["with"].get("path", ""))
        published = set()
        for index in publishes:
            published |= zips_named(publish_steps[index])
        if uploaded != published:
            problems.append(f"release.yml: the jobs upload the zips {sorted(uploaded)}, "
                            f"but publish {sorted(published)}")

    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"{len(workflows)} workflows parse and hold together: {', '.join(workflows)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
