/*
 * Supplies the fixed word lists for sample data: specialties, insurance plans, languages,
 * affiliations, people's names, streets, cities, schools and residency programs. Each function
 * builds its list in a function-local static on the first call and then keeps returning a
 * reference to that same list. The language makes that first build thread-safe and the lists are
 * const, so several threads can read them without a lock. Text that stands in two lists is not
 * linked and has to be kept equal by hand.
 */
#include "catalog.h"

namespace ps {

// Each row fills SpecialtyInfo by position, so a field added in the middle of the struct means
// changing the rows too. Codes differ from row to row, even for close names such as Psychiatry
// (PSY) and Psychology (PSG); a new row needs an unused one.
const std::vector<SpecialtyInfo>& specialtyCatalog() {
  // The age mask is a sum of the bits listed in SpecialtyInfo: 63 is 1+2+4+8+16+32, all groups; 62
  // leaves out newborns; 56 is adolescents and older; 48 is 16+32, adults and geriatrics; 15 is
  // the four groups below adults. Test a group with &: 56 & 4 is 0, so Endocrinology does not
  // cover children. Ailments such as Diabetes recur in several rows and need the same spelling for
  // a text match to find them all.
  static const std::vector<SpecialtyInfo> list = {
      {"Family Medicine", "Family Med", "FM", true, 63, {"Diabetes", "Hypertension", "Flu", "Back Pain", "High Cholesterol"}, {"Annual Physicals", "Vaccinations", "Flu Shots", "Sports Physicals"}},
      {"Internal Medicine", "Internal Med", "IM", true, 48, {"Diabetes", "Hypertension", "High Cholesterol", "Thyroid Disorders"}, {"Annual Physicals", "Chronic Disease Management", "Vaccinations"}},
      {"Pediatrics", "Peds", "PED", true, 15, {"Ear Infection", "Asthma", "Flu", "ADHD"}, {"Well-Child Visits", "Vaccinations", "Sports Physicals"}},
      {"Geriatric Medicine", "Geriatrics", "GER", true, 32, {"Dementia", "Osteoporosis", "Falls", "Hypertension"}, {"Medicare Wellness Visits", "Memory Screening"}},
      {"Obstetrics and Gynecology", "OB/GYN", "OBG", false, 24, {"Pregnancy", "Menopause", "Pelvic Pain"}, {"Prenatal Care", "Well-Woman Exams", "Mammography"}},
      {"Cardiology", "Cardio", "CAR", false, 48, {"Heart Failure", "Atrial Fibrillation", "Chest Pain", "Hypertension"}, {"EKG", "Echocardiogram", "Stress Testing"}},
      {"Dermatology", "Derm", "DER", false, 63, {"Acne", "Eczema", "Psoriasis", "Skin Cancer"}, {"Skin Cancer Screening", "Mole Removal"}},
      {"Endocrinology", "Endo", "END", false, 56, {"Diabetes", "Thyroid Disorders", "Osteoporosis"}, {"Diabetes Education", "Insulin Pump Management"}},
      {"Gastroenterology", "GI", "GAS", false, 56, {"Acid Reflux", "Crohn's Disease", "Irritable Bowel Syndrome"}, {"Colonoscopy", "Endoscopy"}},
      {"Neurology", "Neuro", "NEU", false, 60, {"Migraine", "Epilepsy", "Multiple Sclerosis", "Stroke"}, {"EEG", "Nerve Conduction Studies"}},
      {"Orthopedic Surgery", "Ortho", "ORT", false, 60, {"Back Pain", "Fractures", "Sprains", "Arthritis"}, {"Joint Replacement", "X-Ray", "Casting"}},
      {"Sports Medicine", "Sports Med", "SPM", false, 28, {"Sprains", "Concussion", "Tendonitis"}, {"Sports Physicals", "Joint Injections"}},
      {"Psychiatry", "Psych", "PSY", false, 60, {"Depression", "Anxiety", "Bipolar Disorder", "ADHD"}, {"Medication Management", "Telepsychiatry"}},
      {"Psychology", "Psychology", "PSG", false, 60, {"Depression", "Anxiety", "Insomnia"}, {"Counseling", "Cognitive Behavioral Therapy"}},
      {"Pulmonology", "Pulm", "PUL", false, 56, {"Asthma", "COPD", "Sleep Apnea"}, {"Pulmonary Function Testing", "Sleep Studies"}},
      {"Nephrology", "Nephro", "NEP", false, 48, {"Chronic Kidney Disease", "Kidney Stones", "Hypertension"}, {"Dialysis Planning"}},
      {"Rheumatology", "Rheum", "RHE", false, 56, {"Arthritis", "Lupus", "Gout"}, {"Joint Injections", "Infusion Therapy"}},
      {"Oncology", "Onc", "ONC", false, 48, {"Breast Cancer", "Lung Cancer", "Lymphoma"}, {"Chemotherapy", "Infusion Therapy"}},
      {"Hematology", "Heme", "HEM", false, 60, {"Anemia", "Blood Clots", "Lymphoma"}, {"Infusion Therapy", "Blood Draw"}},
      {"Urology", "Uro", "URO", false, 56, {"Kidney Stones", "Urinary Tract Infection", "Prostate Enlargement"}, {"Vasectomy", "Cystoscopy"}},
      {"Ophthalmology", "Ophtho", "OPH", false, 63, {"Cataracts", "Glaucoma", "Macular Degeneration"}, {"Eye Exams", "Cataract Surgery"}},
      {"Otolaryngology (ENT)", "ENT", "ENT", false, 63, {"Sinusitis", "Ear Infection", "Hearing Loss"}, {"Hearing Tests", "Allergy Testing"}},
      {"Allergy and Immunology", "Allergy", "ALG", false, 62, {"Allergies", "Asthma", "Food Allergies"}, {"Allergy Testing", "Allergy Shots"}},
      {"Infectious Disease", "ID", "INF", false, 60, {"HIV", "Hepatitis", "Lyme Disease"}, {"Travel Medicine", "Vaccinations"}},
      {"General Surgery", "Surgery", "GSU", false, 56, {"Hernia", "Gallstones", "Appendicitis"}, {"Laparoscopic Surgery"}},
      {"Vascular Surgery", "Vascular", "VAS", false, 48, {"Varicose Veins", "Peripheral Artery Disease"}, {"Vascular Ultrasound"}},
      {"Plastic Surgery", "Plastics", "PLS", false, 56, {"Burns", "Scars"}, {"Reconstructive Surgery"}},
      {"Physical Medicine and Rehabilitation", "PM&R", "PMR", false, 56, {"Back Pain", "Stroke", "Spinal Cord Injury"}, {"Physical Therapy", "Occupational Therapy"}},
      {"Podiatry", "Podiatry", "POD", false, 60, {"Plantar Fasciitis", "Bunions", "Diabetic Foot Ulcers"}, {"Custom Orthotics", "Wound Care"}},
      {"Emergency Medicine", "Emergency", "EM", false, 63, {"Chest Pain", "Fractures", "Lacerations"}, {"Emergency Care"}},
      {"Urgent Care", "Urgent Care", "UC", false, 62, {"Flu", "Sprains", "Lacerations", "Urinary Tract Infection"}, {"X-Ray", "Stitches", "COVID-19 Testing"}},
      {"Radiology", "Radiology", "RAD", false, 63, {"Fractures", "Breast Cancer"}, {"X-Ray", "MRI", "CT Scan", "Ultrasound", "Mammography"}},
      {"Anesthesiology", "Anesthesia", "ANE", false, 63, {"Chronic Pain"}, {"Pain Management"}},
      {"Pain Management", "Pain", "PAI", false, 48, {"Chronic Pain", "Back Pain", "Neuropathy"}, {"Nerve Blocks", "Joint Injections"}},
      {"Sleep Medicine", "Sleep", "SLP", false, 56, {"Sleep Apnea", "Insomnia", "Narcolepsy"}, {"Sleep Studies"}},
      {"Neonatology", "Neonatal", "NEO", false, 1, {"Jaundice", "Premature Birth"}, {"Newborn Care"}},
      {"Pediatric Cardiology", "Peds Cardio", "PCA", false, 15, {"Heart Murmur", "Congenital Heart Disease"}, {"Echocardiogram", "EKG"}},
      {"Adolescent Medicine", "Adolescent", "ADO", true, 8, {"Acne", "Eating Disorders", "Depression"}, {"Sports Physicals", "Vaccinations"}},
      {"Nutrition", "Nutrition", "NUT", false, 62, {"Obesity", "Diabetes", "Food Allergies"}, {"Nutrition Counseling", "Diabetes Education"}},
      {"Audiology", "Audiology", "AUD", false, 63, {"Hearing Loss", "Tinnitus"}, {"Hearing Tests", "Hearing Aid Fitting"}},
  };
  // Bind the result to a const reference, since plain auto copies all 40 rows with their nested
  // lists. Pointers to rows stay valid because the list does not change once built.
  return list;
}

// PPO and HMO plans of one insurer are separate entries, so compare whole strings. A prefix match
// is looser: Medicare is also the beginning of the Medicare Advantage entry.
const std::vector<std::string>& insuranceCatalog() {
  static const std::vector<std::string> list = {
      "Aetna PPO", "Aetna HMO", "Anthem Blue Cross PPO", "Anthem Blue Cross HMO",
      "Blue Shield of California PPO", "Blue Shield of California HMO", "Cigna PPO",
      "Cigna HMO", "Health Net HMO", "Kaiser Permanente Referral", "L.A. Care Health Plan",
      "Medi-Cal", "Medicare", "Medicare Advantage - Humana", "Molina Healthcare",
      "Oscar Health", "SCAN Health Plan", "TRICARE West", "UnitedHealthcare PPO",
      "UnitedHealthcare HMO", "Vannicor Health Plan"};
  return list;
}

// Mandarin and Cantonese are separate entries, and there is no plain Chinese entry for a filter to
// match. The order is not alphabetical.
const std::vector<std::string>& languageCatalog() {
  static const std::vector<std::string> list = {
      "English", "Spanish", "Khmer", "Tagalog", "Vietnamese", "Korean", "Mandarin",
      "Cantonese", "Armenian", "Farsi", "Arabic", "Russian", "Japanese", "Hindi",
      "Portuguese", "French", "Samoan", "American Sign Language"};
  return list;
}

// The first entry is copied from kHealthSystemGroup when the list is built, so a change to that
// constant reaches this list by itself. Three of the literals are repeated in residencyPrograms(),
// and renaming one of those has to be done in both places.
const std::vector<std::string>& affiliationCatalog() {
  static const std::vector<std::string> list = {
      kHealthSystemGroup, "Harborline Medical Center", "St. Catalina Hospital",
      "Pacific Shores Physicians Network", "Bayview Children's Hospital"};
  return list;
}

// This list and femaleFirstNames() share no entry, but Gabriel here is a prefix of Gabriela there,
// so only a whole-string comparison keeps the two lists apart.
const std::vector<std::string>& maleFirstNames() {
  static const std::vector<std::string> list = {
      "James", "Robert", "Michael", "David", "Daniel", "Jose", "Luis", "Carlos", "Anthony",
      "Kevin", "Brian", "Andrew", "Steven", "Thomas", "Eric", "Jonathan", "Minh", "Samuel",
      "Rafael", "Omar", "Hiroshi", "Vikram", "Arman", "Tuan", "Jun", "Marcus", "Gabriel",
      "Ethan", "Nathan", "Adrian", "Isaac", "Victor", "Dmitri", "Ahmed", "Paolo"};
  return list;
}

// With the 80 last names, these 35 first names give 35 * 80 = 2800 pairs, and both first-name
// lists together give 5600. A larger set of people must repeat some names, so a name cannot serve
// as a key.
const std::vector<std::string>& femaleFirstNames() {
  static const std::vector<std::string> list = {
      "Maria", "Jennifer", "Linda", "Patricia", "Elizabeth", "Susan", "Jessica", "Sarah",
      "Karen", "Lisa", "Nancy", "Sandra", "Ashley", "Emily", "Michelle", "Angela", "Sophia",
      "Olivia", "Priya", "Mei", "Lan", "Sokha", "Ana", "Gabriela", "Fatima", "Yuki", "Hana",
      "Leila", "Rosa", "Elena", "Claire", "Naomi", "Grace", "Isabel", "Tatiana"};
  return list;
}

// O'Brien contains an apostrophe, which needs escaping wherever a name is put inside single
// quotes, and McAllister has an inner capital that lower-casing and re-capitalising would lose.
// Thomas is also in maleFirstNames(), so one word can be either kind of name.
const std::vector<std::string>& lastNames() {
  static const std::vector<std::string> list = {
      "Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis",
      "Rodriguez", "Martinez", "Hernandez", "Lopez", "Gonzalez", "Wilson", "Anderson",
      "Thomas", "Taylor", "Moore", "Jackson", "Martin", "Lee", "Perez", "Thompson", "White",
      "Harris", "Sanchez", "Clark", "Ramirez", "Lewis", "Robinson", "Walker", "Young", "Allen",
      "King", "Wright", "Scott", "Torres", "Nguyen", "Hill", "Flores", "Green", "Adams",
      "Nelson", "Baker", "Hall", "Rivera", "Campbell", "Mitchell", "Carter", "Roberts", "Kim",
      "Park", "Chen", "Wong", "Tran", "Pham", "Patel", "Shah", "Sok", "Chea", "Santos",
      "Reyes", "Cruz", "Tanaka", "Sato", "Petrosyan", "Hakobyan", "Rahimi", "Haddad", "Ivanov",
      "O'Brien", "McAllister", "Fitzgerald", "Delgado", "Castillo", "Vargas", "Mendoza",
      "Okafor", "Mensah", "Lindqvist"};
  return list;
}

// House numbers are not part of the entries. Broadway has no street type after it, and 7th St and
// 4th St start with a digit, so code that splits an address line cannot rely on either pattern.
const std::vector<std::string>& streetNames() {
  static const std::vector<std::string> list = {
      "Atlantic Ave", "Long Beach Blvd", "Pacific Coast Hwy", "Ocean Blvd", "Bellflower Blvd",
      "Lakewood Blvd", "Anaheim St", "Cherry Ave", "Spring St", "Willow St", "Carson St",
      "Del Amo Blvd", "Wardlow Rd", "Redondo Ave", "Broadway", "7th St", "4th St",
      "Studebaker Rd", "Palo Verde Ave", "Artesia Blvd", "Santa Fe Ave", "Magnolia Ave",
      "Orange Ave", "Alamitos Ave", "Obispo Ave", "Clark Ave", "Woodruff Ave", "Market St"};
  return list;
}

// Longitude comes before latitude, the order distanceMiles() takes; both are doubles, so swapped
// values would still compile. The ZIP code tells rows apart, not the city: 10 of the 28 rows are
// Long Beach, each with its own ZIP code and coordinates. An even draw over the rows would
// therefore give Long Beach about 36 percent of the time.
const std::vector<CityInfo>& cityCatalog() {
  static const std::vector<CityInfo> list = {
      {"Long Beach", "90802", -118.1937, 33.7683}, {"Long Beach", "90803", -118.1300, 33.7600},
      {"Long Beach", "90804", -118.1480, 33.7830}, {"Long Beach", "90805", -118.1800, 33.8640},
      {"Long Beach", "90806", -118.1850, 33.8030}, {"Long Beach", "90807", -118.1760, 33.8310},
      {"Long Beach", "90808", -118.1110, 33.8240}, {"Long Beach", "90813", -118.1850, 33.7820},
      {"Long Beach", "90814", -118.1440, 33.7710}, {"Long Beach", "90815", -118.1150, 33.7940},
      {"Signal Hill", "90755", -118.1680, 33.8040}, {"Lakewood", "90712", -118.1330, 33.8530},
      {"Carson", "90745", -118.2640, 33.8320},      {"Torrance", "90503", -118.3400, 33.8400},
      {"San Pedro", "90731", -118.2920, 33.7360},   {"Seal Beach", "90740", -118.0720, 33.7410},
      {"Los Alamitos", "90720", -118.0720, 33.8030}, {"Bellflower", "90706", -118.1260, 33.8880},
      {"Downey", "90241", -118.1300, 33.9400},      {"Compton", "90220", -118.2200, 33.8960},
      {"Paramount", "90723", -118.1600, 33.8890},   {"Cerritos", "90703", -118.0640, 33.8670},
      {"Cypress", "90630", -118.0370, 33.8170},     {"Huntington Beach", "92647", -118.0000, 33.7250},
      {"Garden Grove", "92840", -117.9410, 33.7740}, {"Gardena", "90247", -118.2980, 33.8880},
      {"Redondo Beach", "90277", -118.3870, 33.8300}, {"Norwalk", "90650", -118.0810, 33.9070}};
  return list;
}

// No word is common to all entries, as the Lakeshore and Universidad ones show, so a school is
// recognised by looking it up, not by a keyword.
const std::vector<std::string>& medicalSchools() {
  static const std::vector<std::string> list = {
      "Western Pacific College of Medicine", "Golden State University School of Medicine",
      "Sierra Vista School of Medicine", "Northbridge University College of Medicine",
      "Lakeshore Medical College", "Eastfield University School of Medicine",
      "Coastal Osteopathic College", "Universidad Central de Medicina"};
  return list;
}

// The first three entries are also in affiliationCatalog() with the same spelling, so one hospital
// can be both a training place and an affiliation.
const std::vector<std::string>& residencyPrograms() {
  static const std::vector<std::string> list = {
      "Harborline Medical Center", "St. Catalina Hospital", "Bayview Children's Hospital",
      "County General Teaching Hospital", "Mission Valley University Hospital",
      "Redwood Regional Medical Center"};
  return list;
}

}  // namespace ps
