// Menus stored through the real save_menu procedure for the menu screens'
// tests: every parameter the editor saves, with the values a plain manual
// menu has, so each test states only what it is about.
import assert from 'node:assert/strict';

/** A manual menu of 700 kcal/day, 2 meals, 7 days, standard Atwater factors. */
export function menuParameters(overrides = {}) {
  return {
    name: 'Cardápio',
    atwater: 'padrao',
    meals_per_day: 2,
    target_kcal: 700,
    energy_mode: 'manual',
    energy_factor: null,
    weight_basis: null,
    weight_used_kg: null,
    pathology_id: null,
    requirement_profile_id: null,
    custom_distribution: null,
    protocol: null,
    disease_applied: [],
    supplement_pcts: null,
    portion_grams: null,
    days: 7,
    water_ml_per_kg: null,
    water_ml_per_kcal: null,
    notes: null,
    ...overrides,
  };
}

/** Stores a new menu of the patient with these items ({food_id, grams, price_per_100g}); its id. */
export async function seedMenu(user, patientId, items, overrides = {}) {
  const id = crypto.randomUUID();
  const { error } = await user.client.rpc('save_menu', {
    p_menu_id: id,
    p_clinic: user.clinicId,
    p_patient: patientId,
    p_menu: menuParameters(overrides),
    p_items: items,
  });
  assert.equal(error, null);
  return id;
}
