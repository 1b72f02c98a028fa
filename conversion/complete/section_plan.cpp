/*
 * Runs one Planner over a parsed text, for a whole section or for its pictures alone, and returns
 * what it wrote into the plan.
 */
#include "conversion/complete/section_plan.h"

#include <gumbo.h>

#include "conversion/complete/html/gumbo_nodes.h"
#include "conversion/complete/section_planner.h"

namespace leafwright {

SectionPlan PlanSection(const ParsedHtml& document, const std::string& name,
                        SectionHooks& hooks) {
  SectionPlan plan;
  std::string_view html = document.html();
  const GumboNode* root = &document.root();
  const GumboNode* body = ChildElement(*root, GUMBO_TAG_BODY);
  if (body != nullptr) {
    FindBodyRange(*root, *body, html, &plan);
    TakeSectionAttributes(root->v.element, hooks, name, &plan.attributes);
    // Taken second, so the body's dir and lang replace the root's, while classes and styles are
    // joined.
    TakeSectionAttributes(body->v.element, hooks, name, &plan.attributes);
    Planner planner(html, name, hooks, &plan);
    planner.FindBase(*root);
    if (const GumboNode* head = ChildElement(*root, GUMBO_TAG_HEAD)) {
      planner.PlanHead(*head);
    }
    // The sheets that PlanHead queued reach the hooks only during this call, so it must follow
    // PlanHead.
    planner.PlanBody(*body);
  }
  return plan;
}

std::vector<SectionEdit> PlanEmbeddedPictures(std::string_view html,
                                              const std::string& name,
                                              SectionHooks& hooks) {
  SectionPlan plan;
  // Left at 0, this would make the walk skip every tag as past the body.
  plan.body_end = html.size();
  ParsedHtml parsed(html);
  Planner(html, name, hooks, &plan, true).PlanBody(parsed.root());
  return plan.edits;
}

}  // namespace leafwright
